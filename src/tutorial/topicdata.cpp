// SPDX-License-Identifier: MIT
#include "topicdata.h"

#include <span>

namespace quillet {

namespace {

// Holds the tutorial's fixed content: the rows from which the form builds its tree, the German
// explanations with their panel numbers, and the prompts of the insertion demonstration. Only the
// key string ties a tree row to its explanation: the clicked node's key goes through topicPanel
// and topicText, which both search the same table. Explanations are kept as arrays of UTF-8 lines
// and joined into a new string on each call. Form_Load adds the rows in table order, so a parent
// has to stand before its children.
const TopicRow topicTable[] = {
    { nullptr, noRelationship, "OBERBEGRIFF", "Das TreeView Control", headingTag },
    { nullptr, noRelationship, "ABOUT", "Stand der Dinge", aboutTag },
    { "OBERBEGRIFF", tvwChild, "THEMA01", "TreeView Eigenschaften", groupTag },
    { "THEMA01", tvwChild, "THEMA01_01", "Style", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_02", "LineStyle", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_03", "LabelEdit", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_04", "SingleSel", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_05", "HideSelection", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_06", "HotTracking", subEntryTag },
    { "THEMA01", tvwChild, "THEMA01_07", "Tag", subEntryTag },
    { "OBERBEGRIFF", tvwChild, "THEMA02", "TreeView Ereignisse", groupTag },
    { "THEMA02", tvwChild, "THEMA02_01", "Expand", subEntryTag },
    { "THEMA02", tvwChild, "THEMA02_02", "Collapse", subEntryTag },
    { "THEMA02", tvwChild, "THEMA02_03", "NodeClick", subEntryTag },
    { "OBERBEGRIFF", tvwChild, "THEMA03", "ImageList nutzen um Grafiken einzubinden", groupTag },
    { "THEMA03", tvwChild, "THEMA03_01", "Zusammenspiel ImageList mit TreeView", subEntryTag },
    { "THEMA03", tvwChild, "THEMA03_02", "TreeView Einträgen eine Grafik zuweisen", subEntryTag },
    { "OBERBEGRIFF", tvwChild, "THEMA04", "Bitte Doppelklicken", groupTag },
};

using Lines = std::span<const char *const>;

// Every line, the last one included, ends with "\r\n"; an empty line is the line break alone.
QString joinLines(Lines lines)
{
    // The lines "a" and "" give "a\r\n\r\n", and no lines at all give an empty string.
    // TextBox::setText later turns each pair into "\n" and drops the last break, so an array that
    // closes with "" still shows one blank line at its end.
    QString text;
    for (const char *line : lines) {
        // The texts contain umlauts, so the literals have to be UTF-8; reading them as Latin-1
        // would show two wrong characters for each umlaut.
        text += QString::fromUtf8(line);
        text += QLatin1String("\r\n");
    }
    return text;
}

// Shown with panel 0, whose eight buttons are numbered like the settings 0 to 7 listed here;
// Option1_Click passes the button's index straight to setTreeStyle. The text is fixed and goes on
// naming 7 as the style in use after a click has chosen another.
const char *const styleLines[] = {
    "Style bestimmt vor allem, wie die Struktur dargestellt wird.",
    "Die hier verwendeten Option ist = 7 - tvwTreeLinePlusMinusPicture",
    "Mit diesem Wert werden bei der Darstellung sowohl die Grafiken",
    "als auch die Plus/Minus-Zeichen verwendet.",
    "",
    "Syntax",
    "Objekt.Style [ = Zahl]",
    "Die Syntax der Eigenschaft Style besteht aus folgenden Teilen:",
    "",
    "Objekt",
    "Ein Objektausdruck für eines der Objekte, für die Style gilt.",
    "",
    "Zahl",
    "Eine ganze Zahl, welche die Art der Grafiken angibt,",
    "wie unter Einstellungen beschrieben.",
    "",
    "Einstellungen",
    "0           Nur Text.",
    "1           Bild und Text.",
    "2           Plus/Minus-Zeichen und Text.",
    "3           Plus/Minus-Zeichen, Bild und Text.",
    "4           Linien und Text.",
    "5           Linien, Bild und Text.",
    "6           Linien, Plus/Minus-Zeichen und Text.",
    "7           Linien, Plus/Minus-Zeichen, Bild und Text",
    "",
    "Anmerkungen:",
    "Wird Style auf einen Wert gesetzt, der Linien enthält,",
    "so bestimmt die Eigenschaft LineStyle,",
    "wie die Linien aussehen.",
    "Wird Style auf einen Wert ohne Linien gesetzt,",
    "so wird die Eigenschaft LineStyle ignoriert.",
};

// Explains the two values in the order of panel 1: button 0 stands for the tree lines, button 1
// for the root lines. Changing the order of the buttons would change the value that Option2_Click
// sets.
const char *const lineStyleLines[] = {
    "Auch die Eigenschaft LineStyle verändert die Darstellung",
    "der Struktur entscheidend.",
    "",
    "Treeview1.LineStyle = tvwTreeLines",
    "",
    "Damit wird die Struktur so dargestellt, dass mehrere Themen",
    "unabhängig voneinander nebeneinander bestehen können.",
    "",
    "Treeview1.LineStyle = tvwRootLines",
    "",
    "Damit wird das erste Thema als Spitze der Struktur dargestellt,",
    "und weitere Themen derselben Ebene werden",
    "als miteinander verbunden angezeigt.",
    "",
};

// The values 0 and 1 in this text are also the button positions on panel 2, and Option3_Click
// hands the index on unchanged. The default named here is that of the control; the form itself
// starts with tvwManual, so the second button is preselected.
const char *const labelEditLines[] = {
    "Die Eigenschaft LabelEdit legt fest, ob die Beschriftungen",
    "der Knoten durch einen Doppelklick zum Ändern",
    "freigegeben werden.",
    "",
    "Für die Darstellung von Verzeichnisstrukturen kann das",
    "sinnvoll sein, bei statischen Informationen ist es dagegen",
    "besser, die Eigenschaft auszuschalten.",
    "",
    "Die Eigenschaft gibt einen Wert zurück oder legt einen Wert fest,",
    "der angibt, ob der Benutzer die Beschriftungen der Knoten",
    "eines TreeView-Steuerelements bearbeiten kann.",
    "",
    "tvwAutomatic  0   Automatisch (Voreinstellung)",
    "tvwManual    1   Manuell",
    "",
};

// On panel 3 True comes first, so button 0 means true. The index is therefore not the property's
// value, and Option5_Click compares it with trueButton instead of passing it on.
const char *const singleSelLines[] = {
    "Mit der Eigenschaft SingleSel lässt sich festlegen, dass immer nur",
    "ein Knoten (Eintrag) aktiviert ist.",
    "Wird ein neuer Zweig geöffnet, so schließt sich",
    "der zuvor geöffnete Zweig von selbst.",
    "Dadurch wird die Ansicht übersichtlicher.",
    "",
    "Die Eigenschaft kann auf True oder False gesetzt werden.",
};

// The text gives True as the control's default, while createControls sets the property to false.
// Panel 4 thus opens with its second button, False, preselected, and the tree keeps its selection
// marked when the focus moves to a button.
const char *const hideSelectionLines[] = {
    "Legt fest oder gibt zurück, ob das ausgewählte Element",
    "markiert bleibt, wenn ein Steuerelement den Fokus verliert.",
    "",
    "Syntax",
    "Objekt .HideSelection [ = Boolesch]",
    "",
    "True    (Voreinstellung)",
    "Die Elemente des Steuerelements sind nicht mehr ausgewählt,",
    "wenn das Steuerelement den Fokus verliert.",
    "",
    "False",
    "Die Elemente des Steuerelements bleiben ausgewählt,",
    "wenn das Steuerelement den Fokus verliert.",
    "",
    "Anmerkungen",
    "Verliert ein Steuerelement den Fokus, werden seine ausgewählten",
    "Elemente normalerweise ausgeblendet: das Standardverhalten.",
    "Sollen die ausgewählten Elemente auch ohne den Fokus",
    "ausgewählt bleiben, setzen Sie HideSelection auf False.",
};

// Belongs to panel 5, which opens with True preselected because createControls turns hot tracking
// on.
const char *const hotTrackingLines[] = {
    "Ist diese Eigenschaft auf True gesetzt, so wird der Eintrag",
    "unter dem Mauszeiger hervorgehoben (unterstrichen).",
    "",
    "Ist sie auf False gesetzt, so wird ein Eintrag erst hervorgehoben,",
    "wenn er mit einem Mausklick ausgewählt wurde.",
    "",
};

// The quoted Nodes.Add call repeats the tree row of THEMA01_01, so a change to that row's parent,
// key or label has to be made here too. The text goes with panel 6 because Option7_Click picks the
// sub-entries by their tag, the grouping explained here.
const char *const tagLines[] = {
    "Vielleicht möchten Sie bestimmte Einträge Ihrer Struktur",
    "in einer anderen Schrift oder mit einer eigenen Grafik zeigen.",
    "",
    "Hier verwendet in zwei Fällen",
    "1. Fettschrift für Oberstes Thema",
    "2. Buchgrafik für unterste Einträge",
    "",
    "Hier gewinnt die Eigenschaft Tag besondere Bedeutung.",
    "Jedem Eintrag kann ein Tag-Wert mitgegeben werden,",
    "und so lassen sich Gruppen von Einträgen bilden.",
    "Diese Gruppen können dann getrennt behandelt werden.",
    "",
    "Ein Beispiel: ein Knoten wird definiert und erhält seinen Tag.",
    "",
    "Set nodX = TreeView1.Nodes.Add(\"THEMA01\", tvwChild, \"THEMA01_01\", \"Style\")",
    "nodX.Tag = \"up\"",
};

// Describes what TreeView1_Expand does in this window. The quoted "offen" is a real key of
// ImageList1; renaming the picture there would leave the text out of step.
const char *const expandLines[] = {
    "Das erste wichtige Ereignis des TreeView-Steuerelements",
    "ist das EXPAND-Ereignis.",
    "Es tritt ein, wenn ein Eintrag geöffnet wird,",
    "der Untereinträge besitzt.",
    "Indem man diesem Eintrag eine neue Grafik zuweist,",
    "lässt sich sehr einfach zeigen, dass dieser Eintrag",
    "bzw. Abschnitt der aktive ist.",
    "Genau so wie im Datei-Explorer oder im Registrierungs-Editor.",
    "",
    "Anweisung :",
    "",
    "Node.Image = \"offen\" ",
    "\"offen\" ist das Schlüsselwort der Grafik.",
    "",
    "",
    "Da das Ereignis den Knoten wie in der nächsten Zeile erhält,",
    "Private Sub TreeView1_Expand(ByVal Node As MSComctlLib.Node)",
    "ist mit diesen wenigen Zeilen",
    "die hervorgehobene Darstellung des aktuellen Eintrags",
    "bereits erledigt.",
    "",
    "Es arbeitet eng mit dem nächsten Ereignis, Collapse, zusammen.",
};

// The counterpart for TreeView1_Collapse. Form_Load gives "geschlossen" to each node that is not a
// sub-entry, so collapsing a group brings back the picture it started with.
const char *const collapseLines[] = {
    "Collapse ist das Gegenstück zum Expand-Ereignis",
    "und tritt immer dann ein, wenn ein Eintrag,",
    "der Untereinträge enthält, wieder geschlossen wird.",
    "",
    "Wie bei Expand ändert eine einzige Anweisung,",
    "wie der aktive Eintrag dargestellt wird;",
    "hier soll die Grafik den Eintrag",
    "wieder als geschlossen zeigen.",
    "",
    "Anweisung :",
    "",
    "Node.Image = \"geschlossen\" ",
    "\"geschlossen\" ist das Schlüsselwort der Grafik.",
    "",
    "",
    "Da das Ereignis den Knoten wie in der nächsten Zeile erhält,",
    "Private Sub TreeView1_Collapse(ByVal Node As MSComctlLib.Node)",
    "ist mit diesen wenigen Zeilen das Ändern",
    "der hervorgehobenen Darstellung des aktuellen Eintrags",
    "bereits erledigt.",
    "",
    "Dieses Ereignis arbeitet eng mit Expand zusammen.",
    "",
};

// Matches the way TreeView1_NodeClick works: it first sorts nodes by tag, then uses the key to
// find the panel and the text.
const char *const nodeClickLines[] = {
    "Als letztes der besonderen TreeView-Ereignisse",
    "wird hier NodeClick beschrieben.",
    "Dieses Ereignis tritt bei jedem Mausklick",
    "auf das TreeView-Steuerelement ein.",
    "",
    "Hier lassen sich alle Anweisungen unterbringen,",
    "die für jede Aktion gelten, die der Benutzer",
    "mit dem Steuerelement ausführt.",
    "Über die Eigenschaft Tag lässt sich außerdem feststellen,",
    "zu welcher Gruppe der gewählte Eintrag gehört,",
    "so dass bestimmte Aktionen folgen können.",
    "Über Node.Key (oder Node.Index) lässt sich zudem",
    "jeder Eintrag auch einzeln auswerten.",
    "",
    "In diesem Beispiel steuert das NodeClick-Ereignis die Anzeige",
    "des Infotextes und die Freigabe der Beispiele.",
    "",
    "Neben NodeClick gibt es noch die bekannten Ereignisse",
    "Click und DblClick.",
    "",
};

// The text fills the list and assigns it at design time; createControls takes the same two steps
// in code, adding the pictures to ImageList1 before it calls setImageList on the tree.
const char *const imageListLines[] = {
    "Das ImageList-Steuerelement enthält die Grafiken",
    "für die Darstellung im TreeView-Steuerelement.",
    "",
    "Grafiken im ListView einlagern :",
    "",
    "Zur Entwurfszeit lassen sich Grafiken über die",
    "Eigenschaften des Steuerelements darin einlagern.",
    "Klappkarte \"Abbildungen\" - Button \"Bild einfügen\"",
    "",
    "Ist eine Grafik eingefügt, kann ihr über den Eintrag KEY",
    "ein Schlüsselwort gegeben werden; das macht das Zuweisen",
    "zu einem Eintrag des TreeView-Steuerelements sehr einfach.",
    "",
    "Sind alle Grafiken eingelagert und ihre Schlüsselwörter",
    "vergeben, muss das ImageList-Steuerelement noch dem",
    "TreeView-Steuerelement zugewiesen werden.",
    "Das geschieht in dessen Eigenschaftsseiten:",
    "Seine Eigenschaft ImageList bietet die Bildliste",
    "dort bereits zur Auswahl an.",
    "",
    "Ist die Zuweisung erfolgt, lassen sich Grafiken des",
    "ImageList-Steuerelements weder entfernen noch neu zuordnen,",
    "bis die Verbindung wieder gelöst wird.",
    "",
};

// Spaces at the start of a string indent the sample code. Neither joinLines nor TextBox::setText
// trims them, so they reach the screen as written.
const char *const entryPictureLines[] = {
    "Um einem einzelnen Eintrag des TreeView-Steuerelements",
    "eine Grafik zuzuweisen, benötigt man entweder den Schlüssel",
    "des Eintrags (Node.Key) oder seinen Index (Node.Index).",
    "",
    "Damit lässt sich die Grafik",
    "ganz einfach zuweisen.",
    "",
    "If TreeView1.Nodes(i).Key = \"THEMA01_01\" Then",
    "      TreeView1.Nodes(i).Image = \"hilfe\"",
    ".....",
    "",
    "i steht für den Index des Eintrags und könnte zum Beispiel",
    "beim Durchlaufen aller vorhandenen Einträge verwendet werden.",
    "",
    "For i = 1 To TreeView1.Nodes.Count   'Anzahl der Einträge",
    ".....",
    "",
    "Hat der erreichte Eintrag den gesuchten Schlüssel,",
    "so erhält er die gewünschte Grafik.",
    "hilfe steht für das Schlüsselwort der Grafik.",
    "",
    "Über die Eigenschaft Tag jedes Eintrags, mit der sich wie",
    "beschrieben Gruppen von Einträgen festlegen lassen, kann",
    "auch einer ganzen Gruppe eine eigene Grafik zugewiesen werden.",
    "",
    "In diesem Beispiel erhalten alle Untereinträge die bekannte",
    "Hilfe-Grafik oder eine Datei-Grafik.",
    "",
    "If TreeView1.Nodes(i).Tag = \"up\" then - wobei up für Unterpunkt steht",
    "      TreeView1.Nodes(i).Image = \"hilfe\" oder \"datei\"",
    ".....",
    "",
};

// One explanation, with the example panel that goes with it.
struct TopicText {
    const char *key;
    // Index into Frame1. Empty means that no panel is shown, which differs from 0, the panel for
    // Style.
    std::optional<int> panel;
    // A span holds only a pointer and a length and copies no lines. The arrays it views have
    // static storage, so the view holds for the whole run.
    Lines lines;
};

// The keys must match those of the tree rows exactly, and each panel number must be the one that
// createControls gives to the matching makeArray call. Headings and groups such as THEMA01 have no
// row, so they have no text. Panel 6 serves two topics, THEMA01_07 and THEMA03_02. The span takes
// its length from the array, so a line can be added to a text without changing a count.
const TopicText topicTexts[] = {
    { "THEMA01_01", 0, styleLines },
    { "THEMA01_02", 1, lineStyleLines },
    { "THEMA01_03", 2, labelEditLines },
    { "THEMA01_04", 3, singleSelLines },
    { "THEMA01_05", 4, hideSelectionLines },
    { "THEMA01_06", 5, hotTrackingLines },
    { "THEMA01_07", 6, tagLines },
    { "THEMA02_01", std::nullopt, expandLines },
    { "THEMA02_02", std::nullopt, collapseLines },
    { "THEMA02_03", std::nullopt, nodeClickLines },
    { "THEMA03_01", std::nullopt, imageListLines },
    { "THEMA03_02", 6, entryPictureLines },
};

// Searches from the top and returns a pointer into the static table, which the caller must not
// delete. The result is null for a key without a row; that includes the about key, which both
// callers handle beforehand.
const TopicText *findTopic(QStringView key)
{
    for (const TopicText &topic : topicTexts) {
        // The comparison is exact and case-sensitive. It reads the stored key as Latin-1, which
        // suits the ASCII keys; a key with an umlaut stored as UTF-8 would not match.
        if (key == QLatin1String(topic.key))
            return &topic;
    }
    return nullptr;
}

// Command1_Click shows this once, before the first message box, so it covers all four constants,
// in the order in which the passes use them. The two empty strings at the end leave two blank
// lines on screen.
const char *const insertionLines[] = {
    "Optionen um einen neuen Eintrag zu erstellen",
    "",
    "TreeView1.Nodes.Add      = Anweisung",
    "",
    "\"ABOUT\",               = Name des relativen Eintrags, auf den sich der neue Eintrag bezieht",
    "",
    "tvwPrevious ,            = Option, wie der Eintrag erfolgen soll",
    "",
    "\"Test\",                = Arbeitsname des neuen Eintrags",
    "",
    "\"neuer Eintrag\",       = Beschriftung des neuen Eintrags ",
    "",
    "\"hilfe\"                = Schlüsselwort für Symbol für den neuen Eintrag",
    "",
    "",
    "Konstante    tvwLast",
    "",
    "Der Knoten wird nach allen anderen Knoten auf derselben Ebene wie der in relative angegebene Knoten eingefügt.",
    "",
    "",
    "Konstante    tvwNext",
    "",
    "Der Knoten wird nach dem in relative angegebenen Knoten eingefügt.",
    "",
    "",
    "Konstante    tvwPrevious",
    "",
    "Der Knoten wird vor dem in relative angegebenen Knoten eingefügt.",
    "",
    "",
    "Konstante    tvwChild",
    "",
    "Der Knoten wird dem in relative angegebenen Knoten untergeordnet.",
    "",
    "",
};

// Appears after the input box has closed, whether or not a new name was entered. The global
// variable it speaks of corresponds to Form1::id, which TreeView1_NodeClick sets at the end of
// each click.
const char *const renameLines[] = {
    "Durch Anwahl eines Eintrags, dessen Bezeichnung ändern.",
    "",
    "Der Index des gewählten Eintrags wird an eine globale",
    "Variable übergeben, damit er allen Ereignissen, zum Beispiel",
    "DblClick, zur Verfügung steht.",
    "Das geschieht im Ereignis NodeClick,",
    "das bei jedem Klick ausgeführt wird.",
    "",
    "Im Doppelklick-Ereignis lässt sich über den Index jede",
    "Eigenschaft des Eintrags auslesen und bei Bedarf neu zuweisen.",
    "",
    "Auch vordefinierte Einträge lassen sich so unterscheiden.",
    "",
    "If TreeView1.Nodes(id).Key = \"THEMA04\" Then ",
    "     TreeView1.Nodes(id).Text = \"neues Thema\"",
    ".....",
    "",
    "id = steht für den Namen der globalen Variable",
    "",
    "Im Beispiel erhält ein bestimmter Eintrag die Möglichkeit,",
    "einen neuen Namen zu bekommen.",
    "",
};

// Each row is one pass: first prompt, insertion, second prompt, removal. Since the node is removed
// before the next pass, all four can insert under the same key. The tvwNext prompt says that the
// entry is again the last one; that holds because ABOUT is the last top-level row of the tree, and
// another top-level row after it would make the prompt wrong.
const InsertionPass insertionTable[] = {
    { tvwLast, "Neuen Eintrag definieren mit Option tvwLast.\r\n",
        "Neuer Eintrag wurde als letzter Eintrag eingefügt.\r\ntvwLast" },
    { tvwNext, "Neuen Eintrag definieren mit Option tvwNext.\r\n",
        "Neuer Eintrag wurde als nächster, nach dem aktuellen Eintrag eingefügt.\r\n"
        "In diesem Fall ist dies ebenfalls der Letzte.\r\ntvwNext" },
    { tvwPrevious, "Neuen Eintrag definieren mit Option tvwPrevious.\r\n",
        "Neuer Eintrag wurde als vorheriger, vor dem aktuellen Eintrag eingefügt.\r\ntvwPrevious" },
    { tvwChild, "Neuen Eintrag definieren mit Option tvwChild.\r\n",
        "Neuer Eintrag wurde als Untereintrag des aktuellen Eintrags eingefügt.\r\ntvwChild" },
};

} // namespace

// The span carries the row count with it, so callers can loop over the table although the array
// itself stays in the anonymous namespace.
const std::span<const TopicRow> topicRows = topicTable;
// Row order is the order of the demonstration. Four rows with two prompts each make eight message
// boxes for one press of the button, provided each insertion succeeds.
const std::span<const InsertionPass> insertionPasses = insertionTable;

QString topicText(QStringView key)
{
    // The about entry has no row in topicTexts; without this test its key would give an empty
    // text.
    if (key == QLatin1String(aboutKey))
        return aboutText();
    const TopicText *topic = findTopic(key);
    // For a key without a row the result is empty, and TreeView1_NodeClick then leaves the text
    // box cleared.
    return topic ? joinLines(topic->lines) : QString();
}

QString aboutText()
{
    // A single line without the closing "\r\n" that joined texts have; TextBox::setText accepts
    // both forms.
    return QString::fromUtf8("Brisolt für Ostelion");
}

std::optional<int> topicPanel(QStringView key)
{
    // infoPanel is the last frame, after the seven with option buttons, and holds a label only.
    if (key == QLatin1String(aboutKey))
        return infoPanel;
    const TopicText *topic = findTopic(key);
    // Two cases end in an empty result: an unknown key, and a topic without a panel such as
    // THEMA02_01. THEMA01_01 gives 0, a valid panel, so callers have to test whether a value is
    // present, not whether it is nonzero.
    return topic ? topic->panel : std::nullopt;
}

QString insertionDemoText()
{
    // The array converts to a span with its full length, so no count has to be kept here.
    return joinLines(insertionLines);
}

QString renamePrompt()
{
    // Goes into the input box together with the node's present label; an empty answer leaves that
    // label as it is.
    return QString::fromUtf8("Ändern der Bezeichnung des aktuellen Eintrags");
}

QString renameTitle()
{
    return QString::fromUtf8("ÄNDERUNG");
}

QString renameDemoText()
{
    // Built anew on each call, so the caller owns its copy.
    return joinLines(renameLines);
}

} // namespace quillet
