/*
 * Builds the box, adds its buttons and turns the way it was left into one integer passed to
 * done(). A standard button gives its flag value, a free-text button its position among the
 * free-text buttons, reject() gives -1, and the Escape key or a close event gives the Escape flag,
 * 0x200. The static helpers create a box on the heap, add buttons, mark the default and end in
 * runAndRelease, which runs the box and disposes of it.
 */
#include "ui/common/ZuMessageBox.h"

#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CModalRunner.h"
#include "ui_ZuMessageBox.h"
#include "ui/common/CFramelessWindow.h"
#include "ui/common/CDesignScale.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

ZuMessageBox::ZuMessageBox(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ZuMessageBox)
{
    setUp();
}

ZuMessageBox::ZuMessageBox(int kind, const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ZuMessageBox)
    , m_kind(kind)
{
    // Has to come first: the title bar and the label that the next two calls fill are created in
    // setUp.
    setUp();
    setTitle(title);
    setText(text);
}

ZuMessageBox::~ZuMessageBox()
{
    delete ui;
}

void ZuMessageBox::setUp()
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ZuMessageBox"));
    CDesignScale::apply(this, ui->MessageBoxBg);
    setFixedSize(CDesignScale::px(kDesignWidth), CDesignScale::px(kDesignHeight));

    m_frameless = CFramelessWindow::frame(this, ui->MessageBoxBg, Qt::Tool | Qt::NoDropShadowWindowHint);
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(ui->MessageBoxBg->graphicsEffect()))
        shadow->setColor(QColor(0, 0, 0, 42)); // a lighter shadow than other windows'

    connect(ui->widgetTitleBar, &CBaseTitleBar::sig_close, this, &ZuMessageBox::reject);
}

QString ZuMessageBox::standardButtonText(ZuStandardButton button)
{
    switch (button) {
    case Ok: return tr("OK");
    case Save: return tr("Save");
    case Open: return tr("Open");
    case Yes: return tr("Yes");
    case No: return tr("No");
    case Close: return tr("Close");
    case Cancel: return tr("Cancel");
    case Discard: return tr("Discard");
    case Help: return tr("Help");
    case Apply: return tr("Apply");
    case Reset: return tr("Reset");
    default: return QString();
    }
}

QPushButton *ZuMessageBox::createButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(CDesignScale::px(92), CDesignScale::px(30));
    // The role is judged by the translated label, so a free-text button with the same words gets
    // the same object name, which style sheets can select by.
    const bool negative = text == tr("No") || text == tr("Cancel") || text == tr("Discard");
    button->setObjectName(negative ? QStringLiteral("btnCancel") : QStringLiteral("btnConfirm"));
    ui->buttonLayout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &ZuMessageBox::onButtonClicked);
    return button;
}

QPushButton *ZuMessageBox::addButton(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    QPushButton *button = createButton(text);
    m_customButtons.append(button);
    return button;
}

QPushButton *ZuMessageBox::addButton(ZuStandardButton which)
{
    if (which == NoButton)
        return nullptr;
    QPushButton *button = createButton(standardButtonText(which));
    m_standardButtons.insert(which, button);
    return button;
}

void ZuMessageBox::setDefaultButton(ZuStandardButton which)
{
    // Works only for buttons already added; NoButton or a missing flag finds null and changes
    // nothing.
    QPushButton *button = m_standardButtons.value(which);
    if (!button)
        return;
    button->setDefault(true);
    button->setFocus();
}

void ZuMessageBox::setTitle(const QString &title)
{
    ui->widgetTitleBar->setTitle(title);
}

void ZuMessageBox::setText(const QString &text)
{
    ui->label->setText(text);
}

QString ZuMessageBox::title() const
{
    return ui->widgetTitleBar->title();
}

QString ZuMessageBox::text() const
{
    return ui->label->text();
}

QLabel *ZuMessageBox::textLabel() const
{
    return ui->label;
}

void ZuMessageBox::reject()
{
    done(kRejected);
}

void ZuMessageBox::onButtonClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    // The two kinds of button are told apart by lookup, the standard ones first. Clicking Yes ends
    // with 0x4000, the second free-text button with 1; a call without a button as sender ends as
    // rejected.
    const int standard = m_standardButtons.key(button, NoButton);
    if (button && standard != NoButton) {
        done(standard);
        return;
    }
    const int index = m_customButtons.indexOf(button);
    done(index >= 0 ? index : kRejected);
}

// Centred over the window it asks about. The base class places a dialog
// allowing for a window frame, which frameless windows do not have, and so
// puts the box above and left of the centre.
void ZuMessageBox::showEvent(QShowEvent *event)
{
    // Comes before the base class and the centring, because both position the box by its height.
    fitHeightToText();
    QDialog::showEvent(event);
    // The box stays where it is when the window system caused the show, when there is no parent,
    // or when a caller moved it beforehand.
    if (event->spontaneous() || !parentWidget() || testAttribute(Qt::WA_Moved))
        return;
    const QWidget *over = parentWidget()->window();
    if (!over->isVisible())
        return;
    // Over a 1000 by 600 window at (100, 100), a 380 by 180 box gets its top left corner at (410,
    // 310).
    QRect box = frameGeometry();
    box.moveCenter(over->frameGeometry().center());
    move(box.topLeft());
    setAttribute(Qt::WA_Moved, false);  // not a position of its own: the next show centres again
}

void ZuMessageBox::fitHeightToText()
{
    // A long question takes more lines than the design height holds: the box
    // grows downwards rather than cutting its text, and never shrinks below
    // the design height.
    ensurePolished();
    QLayout *outer = layout();
    if (!outer || !outer->hasHeightForWidth())
        return;
    // The width is fixed, so the layout can tell the height that wrapped text needs at it. With a
    // design height of 180 pixels, a need of 240 gives 240 and a need of 120 gives 180.
    const int needed = outer->totalHeightForWidth(width());
    setFixedHeight(qMax(CDesignScale::px(kDesignHeight), needed));
}

void ZuMessageBox::keyPressEvent(QKeyEvent *event)
{
    // The base class would call reject() here and give -1; the Escape key has a result of its own.
    if (event->key() == Qt::Key_Escape) {
        done(Escape);
        return;
    }
    QDialog::keyPressEvent(event);
}

void ZuMessageBox::closeEvent(QCloseEvent *event)
{
    // Comes before the base call: done() hides the box, and the base class calls reject() for a
    // box still visible, which would replace the result with -1.
    done(Escape);
    QDialog::closeEvent(event);
}

int ZuMessageBox::runAndRelease(ZuMessageBox *box)
{
    // The box goes with its parent, which its loop may have deleted (a
    // window whose book a synchronisation deleted). Such a box was never
    // answered: its 0 would read as the first button; it counts as rejected.
    QPointer<ZuMessageBox> guarded(box);
    const int result = CModalRunner::exec(box);
    if (!guarded)
        return kRejected;
    // The helpers hand out only the result, so nobody else holds the box.
    box->deleteLater();
    return result;
}

int ZuMessageBox::showButtons(QWidget *parent, const QString &title, const QString &text,
                              ZuStandardButtons buttons, ZuStandardButton defaultButton)
{
    auto *box = new ZuMessageBox(1, title, text, parent);
    // Doubling the bit visits the flags in rising order, so buttons appear in enum order however
    // the caller combined them: Cancel | Yes shows Yes first, then Cancel.
    for (uint bit = FirstButton; bit <= uint(LastButton); bit <<= 1) {
        if (buttons & ZuStandardButton(bit))
            box->addButton(ZuStandardButton(bit));
    }
    box->setDefaultButton(defaultButton);
    return runAndRelease(box);
}

int ZuMessageBox::runTwoButtonBox(int kind, QWidget *parent, const QString &title,
                                  const QString &text, const QString &button0,
                                  const QString &button1, int defaultIndex)
{
    auto *box = new ZuMessageBox(kind, title, text, parent);
    box->addButton(button0);
    box->addButton(button1);
    // Checked against the buttons really added: when the second label is empty, the list has one
    // entry and a default index of 1 marks nothing.
    if (defaultIndex >= 0 && defaultIndex < box->m_customButtons.size()) {
        QPushButton *button = box->m_customButtons.at(defaultIndex);
        button->setDefault(true);
        button->setFocus();
    }
    return runAndRelease(box);
}

int ZuMessageBox::showQuestion(QWidget *parent, const QString &title, const QString &text,
                               const QString &button0, const QString &button1, int defaultIndex)
{
    return runTwoButtonBox(1, parent, title, text, button0, button1, defaultIndex);
}

int ZuMessageBox::showWarning(QWidget *parent, const QString &title, const QString &text,
                              const QString &button0, const QString &button1, int defaultIndex)
{
    return runTwoButtonBox(2, parent, title, text, button0, button1, defaultIndex);
}
