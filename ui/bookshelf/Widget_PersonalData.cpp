/*
 * Shows the statistics web page and hands it its figures by script. load either reloads the page
 * for a new theme or passes the figures to the page already there; after a reload, onLoadFinished
 * passes on the figures kept in m_data.
 */
#include "ui/bookshelf/Widget_PersonalData.h"

#include "ui_Widget_PersonalData.h"

#include "ui/common/CWebPageHost.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

Widget_PersonalData::Widget_PersonalData(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_PersonalData)
{
    ui->setupUi(this);
    m_host = CWebPageHost::create(CWebPageHost::StatisticsPage, this);
    ui->verticalLayout->addWidget(m_host);
    connect(m_host, &CWebPageHost::loadFinished, this, &Widget_PersonalData::onLoadFinished);
}

Widget_PersonalData::~Widget_PersonalData()
{
    delete ui;
}

QString Widget_PersonalData::dataScript(const QString &data)
{
    // The figures go in as the JSON they are; anything that is not JSON
    // goes in as an empty object rather than as script text.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    // Re-serialising the parsed document means that only valid JSON reaches the script: "abc"
    // gives getDataFromQt({}).
    const QString json = error.error == QJsonParseError::NoError && !document.isNull()
        ? QString::fromUtf8(document.toJson(QJsonDocument::Compact))
        : QStringLiteral("{}");
    return QStringLiteral("getDataFromQt(%1)").arg(json);
}

void Widget_PersonalData::load(const QString &address, int theme, const QString &data)
{
    // The theme travels in the address, so a change needs a reload; the address must not carry a
    // query of its own.
    if (theme != m_theme) {
        m_host->load(QUrl(address + QStringLiteral("?theme=") + QString::number(theme)));
    } else {
        m_host->runJavaScript(dataScript(data));
    }
    m_data = data;
    m_theme = theme;
}

void Widget_PersonalData::onLoadFinished(bool ok)
{
    if (!ok) {
        qDebug() << "loadError";
        return;
    }
    m_host->runJavaScript(dataScript(m_data));
    qDebug() << "onLoadFinished PersionData";
}
