// SPDX-License-Identifier: MIT
#include "form1.h"

#include "accessiblewindow.h"
#include "dialogs.h"
#include "fonts.h"
#include "frame.h"
#include "imagelist.h"
#include "label.h"
#include "optionbuttonarray.h"
#include "textbox.h"
#include "topicdata.h"
#include "treeview.h"
#include "twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace quillet {

namespace {

// the form's font, bold for the panel captions and the Info label
constexpr qreal formFontSize = 9.75;

QFont formFont(bool bold = false)
{
    return verdanaFont(formFontSize, bold);
}

// the client area, in twips
constexpr int formWidth = 12915;
constexpr int formHeight = 6705;

constexpr QSize pictureSize(16, 16);

// the panels of True and False show True first
constexpr int trueButton = 0;
constexpr int falseButton = 1;

int buttonFor(bool on)
{
    return on ? trueButton : falseButton;
}

// the two buttons of the sub-entries' picture, in their order on the panel
constexpr int textPictureButton = 0;
constexpr int helpPictureButton = 1;

// Tags are compared as the topic data writes them.
bool hasTag(const TreeNode *node, const char *tag)
{
    return node->tagIs(QString::fromUtf8(tag));
}

// the pictures of ImageList1 and what a screen reader says for each
struct ImageRow {
    const char *key;
    const char *description;
};

const ImageRow images[] = {
    { "offen", "Ordner offen" },
    { "geschlossen", "Ordner geschlossen" },
    { "hilfe", "Hilfe" },
    { "text", "Textseite" },
};

// what the option buttons of Frame1(0) to Frame1(6) set; Frame1(infoPanel) comes after them
const char *const panelSubjects[] = { "Style", "LineStyle", "LabelEdit", "SingleSel", "HideSelection",
    "HotTracking", "Symbol der Untereinträge" };

struct OptionRow {
    const char *caption;
    int left, top, width, height;
};

// the Info label: each phrase after its run of spaces, which lays the label out in three lines
struct LabelRun {
    int spaces;
    const char *phrase;
};

const LabelRun infoRuns[] = {
    { 26, "TreeView Control" },
    { 40, "Beschreibung der Funktionen" },
    { 14, "Februar 1999" },
};

} // namespace

Form1::Form1(Dialogs *dialogs, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_dialogs(dialogs)
{
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    createControls();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ostelion Tip"));
    setAccessibleWindow(this); // a frame named by its caption
    setFont(formFont());
    // fixed single border: the client area keeps its size; the position is that of the client area,
    // not of the frame around it
    setFixedSize(px(formWidth), px(formHeight));
    setGeometry(twipsRect(1035, 1245, formWidth, formHeight));

    ImageList1 = new ImageList(pictureSize, this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    for (const ImageRow &image : images) {
        const QString key = QString::fromLatin1(image.key);
        ImageList1->add(key, QStringLiteral(":/tutorial/%1.xpm").arg(key));
        ImageList1->setDescription(key, QString::fromUtf8(image.description));
    }

    TreeView1 = new TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(twipsRect(120, 120, 5055, 5175));
    TreeView1->setImageList(ImageList1);
    TreeView1->setAccessibleName(QStringLiteral("Themenbaum"));
    // start values that the panels' preselected buttons name
    TreeView1->setTreeStyle(TreeView::tvwTreelinesPlusMinusPictureText);
    TreeView1->setLineStyle(TreeView::tvwTreeLines);
    TreeView1->setLabelEdit(TreeView::tvwManual);
    TreeView1->setSingleSel(true);
    TreeView1->setHideSelection(false);
    TreeView1->setHotTracking(true);
    TreeView1->setPathSeparator(QStringLiteral("\\"));

    for (int i = 0; i <= infoPanel; ++i) {
        auto *frame = new Frame(i == infoPanel ? QStringLiteral("Info") : QStringLiteral("Beipiele :"), this);
        Frame1.add(frame);
        frame->setGeometry(twipsRect(120, 5400, 5055, 1215));
        frame->setFont(formFont(true));
        frame->setVisible(false);
        // the seven panels share one caption: a screen reader hears the property each one sets
        frame->setAccessibleName(i == infoPanel
                ? frame->title()
                : frame->title() + QLatin1Char(' ') + QString::fromUtf8(panelSubjects[i]));
    }

    QString info;
    for (const LabelRun &run : infoRuns)
        info += QString(run.spaces, QLatin1Char(' ')) + QString::fromUtf8(run.phrase);
    Label1 = new Label(info, Frame1.item(infoPanel));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 360, 4815, 855));
    Label1->setFont(formFont(true));
    // the runs of spaces lay out the lines; a screen reader reads the three phrases
    Label1->setAccessibleName(Label1->text().simplified());

    // each panel's preselected button names the tree's start value; a click writes the value anew
    using Click = void (Form1::*)(int);
    const auto makeArray = [this](OptionButtonArray *&array, const char *name, int panel,
                               std::initializer_list<OptionRow> rows, int preselected, Click click) {
        array = new OptionButtonArray(QString::fromLatin1(name), this);
        for (const OptionRow &row : rows) {
            QRadioButton *button = array->add(QString::fromUtf8(row.caption), Frame1.item(panel));
            button->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
            button->setFont(formFont());
        }
        array->setValue(preselected);
        connect(array, &OptionButtonArray::Click, this, click);
    };
    makeArray(Option1, "Option1", 0,
        { { "Style=0", 120, 360, 1215, 255 }, { "Style=1", 120, 720, 1215, 255 },
            { "Style=2", 1320, 360, 1215, 255 }, { "Style=3", 1320, 720, 1215, 255 },
            { "Style=4", 2520, 360, 1215, 255 }, { "Style=5", 2520, 720, 1215, 255 },
            { "Style=6", 3720, 360, 1215, 255 }, { "Style=7", 3720, 720, 1215, 255 } },
        TreeView1->treeStyle(), &Form1::Option1_Click);
    makeArray(Option2, "Option2", 1,
        { { "tvwTreeLine", 240, 480, 1575, 375 }, { "tvwRootLine", 3000, 480, 1575, 375 } },
        TreeView1->lineStyle(), &Form1::Option2_Click);
    makeArray(Option3, "Option3", 2,
        { { "tvwAutomatic", 240, 480, 2055, 375 }, { "tvwManual", 3000, 480, 1815, 375 } },
        TreeView1->labelEdit(), &Form1::Option3_Click);
    makeArray(Option5, "Option5", 3, { { "True", 240, 480, 1815, 375 }, { "False", 3000, 480, 1575, 375 } },
        buttonFor(TreeView1->singleSel()), &Form1::Option5_Click);
    makeArray(Option4, "Option4", 4, { { "True", 240, 480, 1815, 375 }, { "False", 2880, 480, 1815, 375 } },
        buttonFor(TreeView1->hideSelection()), &Form1::Option4_Click);
    makeArray(Option6, "Option6", 5, { { "True", 240, 480, 1815, 375 }, { "False", 2880, 480, 1815, 375 } },
        buttonFor(TreeView1->hotTracking()), &Form1::Option6_Click);
    // the sub-entries start with the help picture (Form_Load)
    makeArray(Option7, "Option7", 6,
        { { "Untereinträgen Symbol \"Datei\" zuordnen", 240, 360, 4575, 375 },
            { "Untereinträgen Symbol \"Hilfe\" zuordnen", 240, 720, 4575, 375 } },
        helpPictureButton, &Form1::Option7_Click);

    Text1 = new TextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(5280, 120, 7575, 6015));
    Text1->setAccessibleName(QStringLiteral("Erklärung"));

    Command1 = new QPushButton(QStringLiteral("Optionen zum Erstellen neuer Einträge"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(8160, 6240, 4695, 375));
    Command1->setAutoDefault(false);
    // Return presses the focused button as Space does; autoDefault would say so too, but it draws
    // the button smaller, with room for a default frame
    Command1->installEventFilter(this);

    // tab order: the tree first (it has the focus when the window opens), the text second; the button,
    // created last, stays last, after the option buttons of whichever panel is shown
    TreeView1->setFocus();
    setTabOrder(TreeView1, Text1);

    connect(TreeView1, &TreeView::NodeClick, this, &Form1::TreeView1_NodeClick);
    connect(TreeView1, &TreeView::Expand, this, &Form1::TreeView1_Expand);
    connect(TreeView1, &TreeView::Collapse, this, &Form1::TreeView1_Collapse);
    connect(TreeView1, &TreeView::DblClick, this, &Form1::TreeView1_DblClick);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Command1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & ~Qt::KeypadModifier)) {
            Command1->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Form_Load()
{
    TreeNodes *nodes = TreeView1->Nodes();
    for (const TopicRow &row : topicRows) {
        const QString key = QString::fromUtf8(row.key);
        const QString text = QString::fromUtf8(row.text);
        nodX = row.relativeKey ? nodes->add(QString::fromUtf8(row.relativeKey), row.relationship, key, text)
                               : nodes->add(key, text);
        nodX->setTag(QString::fromUtf8(row.tag));
    }

    const int count = nodes->count();
    for (int i = 1; i <= count; ++i) {
        TreeNode *node = nodes->item(i);
        node->setImage(hasTag(node, subEntryTag) ? QStringLiteral("hilfe") : QStringLiteral("geschlossen"));
    }
    nodes->item(1)->setBold(true);
    nodes->item(1)->setExpanded(false);
}

void Form1::hidePanels()
{
    for (int i = Frame1.lBound(); i <= Frame1.uBound(); ++i) {
        if (Frame1.item(i)->isVisible())
            Frame1.item(i)->setVisible(false);
    }
}

void Form1::TreeView1_NodeClick(TreeNode *node)
{
    if (hasTag(node, subEntryTag) || hasTag(node, aboutTag)) {
        Text1->setText(QString());
        Text1->setFontBold(false);
        hidePanels();
        const QString key = node->key();
        QString explanation;
        if (key == QLatin1String(aboutKey)) {
            Frame1.item(infoPanel)->setVisible(true);
            Text1->setText(aboutText());
        } else {
            if (const std::optional<int> panel = topicPanel(key))
                Frame1.item(*panel)->setVisible(true);
            explanation = topicText(key);
        }
        if (!explanation.isEmpty())
            Text1->setText(explanation);
    } else {
        Text1->setText(QString());
        hidePanels();
    }
    id = qint16(node->index());
}

void Form1::TreeView1_Expand(TreeNode *node)
{
    node->setImage(QStringLiteral("offen"));
}

void Form1::TreeView1_Collapse(TreeNode *node)
{
    node->setImage(QStringLiteral("geschlossen"));
}

void Form1::Option1_Click(int index)
{
    TreeView1->setTreeStyle(index);
}

void Form1::Option2_Click(int index)
{
    TreeView1->setLineStyle(index);
}

void Form1::Option3_Click(int index)
{
    TreeView1->setLabelEdit(index);
}

void Form1::Option4_Click(int index)
{
    TreeView1->setHideSelection(index == trueButton);
}

void Form1::Option5_Click(int index)
{
    TreeView1->setSingleSel(index == trueButton);
}

void Form1::Option6_Click(int index)
{
    TreeView1->setHotTracking(index == trueButton);
}

void Form1::Option7_Click(int index)
{
    QString image;
    if (index == textPictureButton)
        image = QStringLiteral("text");
    else if (index == helpPictureButton)
        image = QStringLiteral("hilfe");
    else
        return;
    TreeNodes *nodes = TreeView1->Nodes();
    const int count = nodes->count();
    for (int i = 1; i <= count; ++i) {
        if (hasTag(nodes->item(i), subEntryTag))
            nodes->item(i)->setImage(image);
    }
}

void Form1::Command1_Click()
{
    Text1->setText(QString());
    Text1->setText(insertionDemoText());
    TreeNodes *nodes = TreeView1->Nodes();
    for (const InsertionPass &pass : insertionPasses) {
        m_dialogs->messageBox(QString::fromUtf8(pass.firstPrompt), Dialogs::OkOnly);
        nodX = nodes->add(QString::fromUtf8(insertionRelativeKey), pass.relationship,
            QString::fromUtf8(insertionTestKey), QString::fromUtf8(insertionTestText),
            QString::fromUtf8(insertionTestImage));
        // the about entry and a free "Test" key always exist here; stay safe all the same
        if (!nodX)
            continue;
        nodX->setSelected(true);
        m_dialogs->messageBox(QString::fromUtf8(pass.secondPrompt), Dialogs::OkOnly);
        nodes->remove(nodX->index());
        nodX = nullptr;
    }
}

void Form1::TreeView1_DblClick()
{
    TreeNodes *nodes = TreeView1->Nodes();
    // before the first click id names no node: a double-click then does nothing
    TreeNode *node = nodes->item(id);
    if (!node || node->key() != QLatin1String(renameKey))
        return;
    Text1->setText(QString());
    Text1->setFontBold(false);
    hidePanels();
    const QString label = node->text();
    const QString answer = m_dialogs->inputBox(renamePrompt(), renameTitle(), label);
    if (!answer.isEmpty())
        node->setText(answer);
    Text1->setText(renameDemoText());
}

} // namespace quillet
