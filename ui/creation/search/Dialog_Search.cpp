#include "ui/creation/search/Dialog_Search.h"
#include "ui_Dialog_Search.h"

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
    // The form's design lengths are those of scale 1: the dialog, every
    // fixed part, the title bar and the content's margins and spacings grow
    // with the display scale (the outer margin holds the shadow and stays).
    const double s = DPIAdapter::getInstance()->getScale();
    if (s == 1.0)
        return;
    auto px = [s](int n) { return int(n * s); };
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.prepend(this);
    for (QWidget *widget : widgets) {
        const QSize min = widget->minimumSize();
        const QSize max = widget->maximumSize();
        if (min.width() > 0 && min.width() == max.width())
            widget->setFixedWidth(px(min.width()));
        if (min.height() > 0 && min.height() == max.height())
            widget->setFixedHeight(px(min.height()));
    }
    const QList<QLayout *> layouts = ui->widgetContent->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
        if (layout->spacing() > 0)
            layout->setSpacing(px(layout->spacing()));
    }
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
