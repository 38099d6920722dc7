/*
 * Runs the sensitive-word window, which switches between a settings page and a result page. The
 * check boxes keep the chosen lists in the shared settings, runCheck passes them to the editor and
 * shows the count, and applyMode passes on the chosen replacement mode and goes back. The own list
 * is edited in place, with setEditing switching the field and its buttons together. Each showing
 * starts afresh from the stored settings and the engine's word list.
 */
#include "ui/creation/search/Widget_SensitiveWords.h"
#include "ui_Widget_SensitiveWords.h"

#include "common/CSensitiveWordEngine.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/common/CFramelessWindow.h"
#include "ui/common/CDesignScale.h"

#include <QDebug>

namespace {
// These are bits, so both lists together give 3. The stored sensitiveStatus and the argument of
// checkSensitiveWords use the same values.
constexpr int kGeneralList = 1;
constexpr int kOwnList = 2;
}

Widget_SensitiveWords::Widget_SensitiveWords(CEditorAccess &editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_public(CPublicManager::getInstance())
    , ui(new Ui::Widget_SensitiveWords)
{
    ui->setupUi(this);
    initUi();
    initConnect();
}

Widget_SensitiveWords::~Widget_SensitiveWords()
{
    delete ui;
}

void Widget_SensitiveWords::initUi()
{
    CFramelessWindow::frame(this, ui->Widget_SensitiveWords_Bg, Qt::Dialog | Qt::NoDropShadowWindowHint);
    ui->Widget_SensitiveWords_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    // The result page's pair looks like the first page's pair.
    ui->btnReplace->setObjectName(QStringLiteral("btnConfirm"));
    // The ui members keep their names, so the connections are not touched, but a search by object
    // name can now meet two buttons called btnCancel.
    ui->btnReturn->setObjectName(QStringLiteral("btnCancel"));
    ui->widgetTitle->setTitle(tr("SensitiveWords"));
    // applyMode passes the checked id on as the mode, so these numbers are part of the call to the
    // editor. Without setId, Qt would hand out negative ids.
    ui->buttonGroup->setId(ui->radioButton, 1);
    ui->buttonGroup->setId(ui->radioButton_2, 2);
    ui->buttonGroup->setId(ui->radioButton_3, 3);
    ui->buttonGroup->setId(ui->radioButton_4, 4);
    ui->textEdit->setContextMenuPolicy(Qt::NoContextMenu);

    // The margins below are set at the display scale already.
    CDesignScale::scaleFixedSizes(this);
    const double s = DPIAdapter::getInstance()->getScale();
    // The cast cuts the fraction: scale 1.25 gives 25 here and 20 below, while 16 at scale 1.1
    // becomes 17.
    const int a = int(s * 20);
    const int b = int(s * 16);
    ui->gridLayout->setContentsMargins(a, b, a, a);
    ui->verticalLayoutResult->setContentsMargins(a, b, a, a);
    ui->verticalLayoutResult->setSpacing(b);
}

void Widget_SensitiveWords::initConnect()
{
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QWidget::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Widget_SensitiveWords::runCheck);
    connect(ui->btnReturn, &QPushButton::clicked, this,
            [this]() { ui->stackedWidget->setCurrentWidget(ui->pageSetting); });
    connect(ui->btnReplace, &QPushButton::clicked, this, &Widget_SensitiveWords::applyMode);
    connect(ui->btnEdit, &QPushButton::clicked, this, &Widget_SensitiveWords::startEditing);
    connect(ui->btnCancelEdit, &QPushButton::clicked, this, &Widget_SensitiveWords::stopEditing);
    connect(ui->btnSaveEdit, &QPushButton::clicked, this, &Widget_SensitiveWords::saveOwnList);
    connect(ui->checkBoxCustom, &QCheckBox::stateChanged, this,
            [this](int state) { setListBit(kOwnList, state); });
    connect(ui->checkBoxNormal, &QCheckBox::stateChanged, this,
            [this](int state) { setListBit(kGeneralList, state); });
}

// Changes only the given bit of the live settings: clearing 2 in a status of 3 leaves 1. A partly
// checked box would count as unchecked.
void Widget_SensitiveWords::setListBit(int bit, int state)
{
    int &status = m_public->systemConf().sensitiveStatus;
    if (state == Qt::Checked)
        status |= bit;
    else
        status &= ~bit;
}

void Widget_SensitiveWords::runCheck()
{
    int lists = 0;
    if (ui->checkBoxNormal->isChecked())
        lists |= kGeneralList;
    if (ui->checkBoxCustom->isChecked())
        lists |= kOwnList;
    // With neither box checked the check still runs, with lists at 0.
    const int count = m_editor.checkSensitiveWords(lists);
    qDebug() << "Sensitive Count:" << count;
    if (count != 0)
        ui->labelResult->setText(tr("In this test, a total of %1 sensitive word was found!").arg(count));
    else
        ui->labelResult->setText(tr("No sensitive words were found in this test!"));
    ui->stackedWidget->setCurrentWidget(ui->pageResult);
}

void Widget_SensitiveWords::applyMode()
{
    m_editor.replaceSensitiveWords(ui->buttonGroup->checkedId());
    ui->stackedWidget->setCurrentWidget(ui->pageSetting);
}

void Widget_SensitiveWords::setEditing(bool editing)
{
    ui->textEdit->setReadOnly(!editing);
    ui->btnEdit->setVisible(!editing);
    ui->btnSaveEdit->setVisible(editing);
    ui->btnCancelEdit->setVisible(editing);
}

void Widget_SensitiveWords::startEditing()
{
    setEditing(true);
    ui->textEdit->setFocus();
}

void Widget_SensitiveWords::stopEditing()
{
    // Whatever was typed is dropped in favour of the engine's current list.
    ui->textEdit->setPlainText(m_public->sensitiveWordEngine()->customWordsText());
    setEditing(false);
}

void Widget_SensitiveWords::saveOwnList()
{
    if (m_public->authorInfo().uid <= 0) {
        // Nobody to store the list for: the typed text stays for another try.
        ZuMessageBox::showButtons(this, tr("SensitiveWords"),
                                  tr("Please sign in before saving your own words."), ZuMessageBox::Ok);
        return;
    }
    if (!CJobManager::getInstance()->saveOwnWords(ui->textEdit->toPlainText())) {
        // The typed text stays for another try.
        ZuMessageBox::showButtons(this, tr("SensitiveWords"),
                                  tr("Your own words could not be saved. Please try again."),
                                  ZuMessageBox::Ok);
        return;
    }
    // Only a successful save ends the editing; both failures above return with the field still
    // writable.
    setEditing(false);
}

void Widget_SensitiveWords::showEvent(QShowEvent *event)
{
    ui->radioButton->setChecked(true);
    setEditing(false);
    ui->stackedWidget->setCurrentWidget(ui->pageSetting);
    // setChecked can fire stateChanged, which runs setListBit on these same settings. Each box
    // writes back the bit it was just given, so both list bits end as they began.
    const int status = m_public->systemConf().sensitiveStatus;
    ui->checkBoxNormal->setChecked(status & kGeneralList);
    ui->checkBoxCustom->setChecked(status & kOwnList);
    ui->textEdit->setPlainText(m_public->sensitiveWordEngine()->customWordsText());
    QWidget::showEvent(event);
}
