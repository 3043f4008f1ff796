// SPDX-License-Identifier: MIT
#pragma once

#include "treenode.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace quillet {

// The fixed data of the tutorial: its topic tree, the explanation texts, the panel each topic shows and
// the texts of the insertion and rename demonstrations. All strings are UTF-8.

// A top-level node has no relative, so no relationship to it either.
inline constexpr int noRelationship = 0;

// One node of the topic tree, in the order the nodes are added.
struct TopicRow {
    const char *relativeKey; // nullptr: a top-level node
    int relationship; // noRelationship without a relative, else tvwChild
    const char *key;
    const char *text;
    const char *tag; // "Überschrift", "Thema", "up" or "About"
};

extern const std::span<const TopicRow> topicRows;

// The Tags of the tree, as they are compared.
inline constexpr char headingTag[] = "Überschrift";
inline constexpr char groupTag[] = "Thema";
inline constexpr char subEntryTag[] = "up";
inline constexpr char aboutTag[] = "About";

inline constexpr char aboutKey[] = "ABOUT";

// What a click on the topic with this Key writes into the text box: the explanation, every line
// followed by "\r\n"; for "ABOUT" the about line alone, without a line break; an empty string for every
// Key without a text (root, groups, unknown keys).
QString topicText(QStringView key);
// The about line, as shown for "ABOUT".
QString aboutText();
// The panel shown for the topic with this Key (0 to 7), or nothing when the topic shows no panel.
std::optional<int> topicPanel(QStringView key);
// The Info panel, the one the about entry shows; the option panels come before it, from 0.
inline constexpr int infoPanel = 7;

// Insertion demonstration: the same test node, added next to the about entry in every pass.
inline constexpr char insertionRelativeKey[] = "ABOUT";
inline constexpr char insertionTestKey[] = "Test";
inline constexpr char insertionTestText[] = "neuer Eintrag";
inline constexpr char insertionTestImage[] = "hilfe";

// One pass: the relationship (tvwLast, tvwNext, tvwPrevious, tvwChild) and the two message-box texts,
// complete with their line breaks: the first is shown before the insertion, the second while the test
// node is selected.
struct InsertionPass {
    TreeRelationship relationship;
    const char *firstPrompt;
    const char *secondPrompt;
};

extern const std::span<const InsertionPass> insertionPasses;

// The explanation block written before the passes.
QString insertionDemoText();

// Rename demonstration: only the node with this Key may be given a new label.
inline constexpr char renameKey[] = "THEMA04";
QString renamePrompt();
QString renameTitle();
// The explanation block written after the input box.
QString renameDemoText();

} // namespace quillet
