/*
 * Builds a style sheet for each theme from resource files, keeps it in a map keyed by theme and
 * hands the chosen one to the application. setQssStyle fills the map and setStyle only reads it,
 * so loading has to come before switching. The size sheet is scaled at load time, so a stored
 * sheet keeps the display scale it was built with.
 */
#include "ui/common/CQssManager.h"

#include "common/DPIAdapter.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>

namespace {
const char kLoginSheet[] = ":/res/qss/login.qss";
const char kAdaptiveSheet[] = ":/res/qss/adaptive.qss";

// The whole text of a sheet; empty when it cannot be opened.
bool readSheet(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}
} // namespace

CQssManager *CQssManager::getInstance()
{
    // Created at the first call without a parent, and not destroyed with the other statics at
    // exit.
    static CQssManager *manager = new CQssManager;
    return manager;
}

CQssManager::CQssManager(QObject *parent)
    : QObject(parent)
{
}

QString CQssManager::scalePixelSizes(const QString &sheet, double scale)
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString scaled;
    int copiedUpTo = 0;
    QRegularExpressionMatchIterator it = pixels.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        scaled += sheet.midRef(copiedUpTo, match.capturedStart() - copiedUpTo);
        const qint64 n = match.captured(1).toLongLong();
        // Drops the fraction: 15px at scale 1.25 is 18.75 and becomes 18px.
        scaled += QString::number(qint64(double(n) * scale)) + QStringLiteral("px");
        copiedUpTo = match.capturedEnd();
    }
    scaled += sheet.midRef(copiedUpTo);
    return scaled;
}

int CQssManager::themeIndex() const
{
    const int style = m_currentStyle;
    if (style == Style_Light || style == Style_Custom)
        return 0;
    // Tests the bit, not the value, so 5 (dark and green bits) counts as dark.
    if (style & 1)
        return 1;
    if (style == Style_Green)
        return 2;
    if (style == Style_Geek)
        return 3;
    return 0;
}

void CQssManager::setQssStyle(int type, const QString &path)
{
    // The first sheet stored for a theme stays; a second load is ignored.
    if (m_sheets.contains(type))
        return;
    QString login;
    readSheet(QLatin1String(kLoginSheet), &login);
    QString adaptive;
    const double scale = DPIAdapter::getInstance()->getScale();
    if (scale != 1.0 && readSheet(QLatin1String(kAdaptiveSheet), &adaptive))
        adaptive = scalePixelSizes(adaptive, scale);

    QString theme;
    if (!readSheet(path, &theme)) {
        qDebug().noquote() << QStringLiteral("can not open file : ") + path;
        return;
    }
    // Among rules of equal specificity the later one wins, so this order lets login and adaptive
    // rules override the theme's.
    QString sheet = theme + login + adaptive;
    if (type == Style_Custom) {
        // The custom theme is the light one with its own rules on top.
        if (!m_sheets.contains(Style_Light)) {
            qDebug() << "custom theme needs the light theme first";
            return;
        }
        sheet = m_sheets.value(Style_Light) + sheet;
    }
    m_sheets.insert(type, sheet);
}

void CQssManager::loadCompiledThemes()
{
    setQssStyle(Style_Light, QStringLiteral(":/res/qss/light.qss"));
    setQssStyle(Style_Dark, QStringLiteral(":/res/qss/dark.qss"));
    setQssStyle(Style_Green, QStringLiteral(":/res/qss/green.qss"));
    setQssStyle(Style_Geek, QStringLiteral(":/res/qss/geek.qss"));
    setQssStyle(Style_Custom, QStringLiteral(":/res/qss/custom.qss"));
}

void CQssManager::setStyle(int type)
{
    // Returns without a signal both before any sheet is loaded and when the theme is already
    // current.
    if (m_sheets.isEmpty() || type == m_currentStyle)
        return;
    // Odd themes share the dark sheet: 5 looks up key 1, while m_currentStyle still records 5.
    const int key = (type & Style_Dark) ? int(Style_Dark) : type;
    if (m_sheets.contains(key)) {
        m_currentStyle = type;
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            app->setStyleSheet(m_sheets.value(key));
    }
    emit sig_StyleApplied();
}
