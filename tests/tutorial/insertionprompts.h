// SPDX-License-Identifier: MIT
#pragma once

#include "topicdata.h"

#include <QStringList>

// The eight message-box texts of the insertion demonstration in the order the window shows them: each
// pass's first prompt, then its second.
inline QStringList insertionDemoMessages()
{
    QStringList messages;
    for (const quillet::InsertionPass &pass : quillet::insertionPasses)
        messages << QString::fromUtf8(pass.firstPrompt) << QString::fromUtf8(pass.secondPrompt);
    return messages;
}
