/*
 * Turns the clicks, typing and closing of the search bar into one signal, sig_sreach_btn, made of
 * a code and a text. The replace buttons send the replacement text, the search field sends what
 * was typed, and closing sends an empty text. The closing buttons and Escape share closeSearch,
 * which reports before it empties the fields.
 */
#include "ui/creation/search/Dialog_Search.h"
#include "ui_Dialog_Search.h"
#include "ui/common/CDesignScale.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CFramelessWindow.h"

#include <QLayout>

Dialog_Search::Dialog_Search(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Dialog_Search)
{
    ui->setupUi(this);
    m_frameless = CFramelessWindow::frame(this, ui->Dialog_Search_Bg, Qt::NoDropShadowWindowHint);
    // The ui pointer still reaches the widget; only lookups by object name see the new name.
    ui->Dialog_Search_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widgetTitle->setTitle(tr("Search/Replace"));
    applyScale();
    initConnect();
}

QWidget *Dialog_Search::panel() const
{
    return ui->Dialog_Search_Bg;
}

Dialog_Search::~Dialog_Search()
{
    delete ui;
}

void Dialog_Search::applyScale()
{
    // The outer margin holds the shadow and stays.
    CDesignScale::apply(this, ui->widgetContent);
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
    // textEdited fires for typing but not for setText or clear, so emptying the field in
    // closeSearch sends no Sreach_Text.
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
    // The base version must be named: the override below calls closeSearch and would recurse
    // without end.
    QDialog::reject();  // hides; the bar is kept for the next opening
}

void Dialog_Search::reject()
{
    // Escape closes the bar the same way as its buttons.
    closeSearch();
}
