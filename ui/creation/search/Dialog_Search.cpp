#include "ui/creation/search/Dialog_Search.h"
#include "ui_Dialog_Search.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/CWindowShadow.h"

Dialog_Search::Dialog_Search(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_Search)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setMovable(true);
    m_frameless->setResizable(false);
    m_frameless->attachTo(this);
    ui->Dialog_Search_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    CWindowShadow::frame(this, ui->Dialog_Search_Bg);
    ui->widgetTitle->setTitle(tr("Search/Replace"));
    applyScale();
    initConnect();
}

Dialog_Search::~Dialog_Search()
{
    delete ui;
}

void Dialog_Search::applyScale()
{
    const double s = DPIAdapter::getInstance()->getScale();
    auto px = [s](int n) { return int(n * s); };
    ui->verticalLayout_4->setContentsMargins(0, px(16), 0, px(20));
    ui->verticalLayout_4->setSpacing(px(24));
    ui->horizontalLayout_3->setContentsMargins(px(24), 0, px(24), 0);
    ui->horizontalLayout_3->setSpacing(px(16));
    ui->horizontalLayout_2->setSpacing(px(29));
}

void Dialog_Search::initConnect()
{
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &Dialog_Search::closeSearch);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_Search::closeSearch);
    connect(ui->btnCancel, &QPushButton::clicked, this, &Dialog_Search::closeSearch);
    connect(ui->btnLeft, &QPushButton::clicked, this,
            [this]() { emit sig_sreach_btn(Sreach_Previous, QStringLiteral("2")); });
    connect(ui->btnRight, &QPushButton::clicked, this,
            [this]() { emit sig_sreach_btn(Sreach_Next, QStringLiteral("3")); });
    connect(ui->lineEditSearch, &QLineEdit::textEdited, this,
            [this](const QString &text) { emit sig_sreach_btn(Sreach_Text, text); });
    connect(ui->btnReplaceCur, &QPushButton::clicked, this,
            [this]() { emit sig_sreach_btn(Sreach_ReplaceCur, ui->lineEditReplace->text()); });
    connect(ui->btnReplaceAll, &QPushButton::clicked, this,
            [this]() { emit sig_sreach_btn(Sreach_ReplaceAll, ui->lineEditReplace->text()); });
}

void Dialog_Search::closeSearch()
{
    emit sig_sreach_btn(Sreach_Close, QString());
    ui->lineEditSearch->clear();
    ui->lineEditReplace->clear();
    QDialog::reject();  // hides; the bar is kept for the next opening
}

void Dialog_Search::reject()
{
    // Escape closes the bar the same way as its buttons.
    closeSearch();
}
