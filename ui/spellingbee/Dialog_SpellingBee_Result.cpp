/*
 * Fills a result card that has a winner and a loser page with the same set of widgets on each. The
 * constructor loads the style sheet and head image, then initData writes the score, level and
 * progress to both pages, selects one page from the outcome and fills that page's place, words and
 * duration. applyScale comes last and sets the layout margins and positions for the screen scale.
 * The outcome is copied on construction, so later changes at the caller do not reach an open card.
 */
#include "ui/spellingbee/Dialog_SpellingBee_Result.h"
#include "ui_Dialog_SpellingBee_Result.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CFramelessWindow.h"

#include <QDebug>
#include <QFile>

namespace {
const int kFrameKind = 2;
// Places are 0-based here: 0 to 3 belong to the winner page, 4 to 7 to the loser page.
const int kLoserFrom = 4;
const int kPlaces = 8;

QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

Dialog_SpellingBee_Result::Dialog_SpellingBee_Result(QWidget *parent, int totalScore, int addScore, int levelId,
                                                     const Outcome &outcome)
    : QDialog(parent)
    , m_outcome(outcome)
    , ui(new Ui::Dialog_SpellingBee_Result)
{
    ui->setupUi(this);
    CFramelessWindow::framePictured(this);
    const double s = DPIAdapter::getInstance()->getScale();
    const QString sheet = readSheet(QStringLiteral(":/res/qss/spellingbee_rank/result.qss"));
    setStyleSheet(s == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, s));

    const QString headPath = CPublicManager::getInstance()->authorInfo().localHeadImg;
    QPixmap head;
    if (!headPath.isEmpty() && head.load(headPath)) {
        // The image is stretched to the label's size first, so that a radius of half the label's
        // width matches the picture being rounded.
        head = head.scaled(ui->labelPixmap->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        head = CCommonHelper::roundPixmap(head, ui->labelPixmap->width() / 2);
    } else {
        // A failed load ends here too; the null pixmap leaves both head labels without a picture.
        head = QPixmap();
    }
    ui->labelPixmap->setPixmap(head);
    ui->labelPixmap_2->setPixmap(head);

    for (QPushButton *close : {ui->btnResultClose, ui->btnResultClose_2}) {
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        close->setFocusPolicy(Qt::NoFocus);
    }
    ui->progressBar->setRange(0, kLevelSpan);
    ui->progressBar_2->setRange(0, kLevelSpan);
    qDebug() << "userHead:" << headPath;
    initData(totalScore, addScore, levelId);
    applyScale(s);
}

Dialog_SpellingBee_Result::~Dialog_SpellingBee_Result()
{
    delete ui;
}

QString Dialog_SpellingBee_Result::borderImageRule(const QString &objectName, const QString &path)
{
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for a quote would itself be doubled and the quote would end the string. A path a"b becomes
    // a\"b.
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    // Both arguments go in with one call, so a "%1" or "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("#%1{border-image:url(\"%2\");}").arg(objectName, quoted);
}

// With a threshold of 200, a score of 250 gives 50, 350 gives 100 and 150 gives 0.
int Dialog_SpellingBee_Result::levelProgress(int totalScore, int levelThreshold)
{
    // A score below the level's threshold (a level lowered by the service)
    // shows an empty bar, never a negative count.
    return qBound(0, totalScore - levelThreshold, kLevelSpan);
}

QString Dialog_SpellingBee_Result::placeText(int place) const
{
    static const char *const keys[kPlaces] = {QT_TR_NOOP("no1"), QT_TR_NOOP("no2"), QT_TR_NOOP("no3"),
                                              QT_TR_NOOP("no4"), QT_TR_NOOP("no5"), QT_TR_NOOP("no6"),
                                              QT_TR_NOOP("no7"), QT_TR_NOOP("no8")};
    // The range check also guards the array index: -1 is tested against 0 to 3 and 8 against 4 to
    // 7, so both return an empty string.
    const bool loser = place >= kLoserFrom;
    const int first = loser ? kLoserFrom : 0;
    const int last = loser ? kPlaces - 1 : kLoserFrom - 1;
    if (place < first || place > last)
        return QString();
    return tr(keys[place]);
}

void Dialog_SpellingBee_Result::initData(int totalScore, int addScore, int levelId)
{
    CSystemManager *system = CSystemManager::getInstance();
    const QString frame = system->getLevelImg(levelId, kFrameKind);
    // Without a frame path the head widgets keep the look they already have.
    if (!frame.isEmpty()) {
        ui->widget_head->setStyleSheet(borderImageRule(QStringLiteral("widget_head"), frame));
        ui->widget_head_2->setStyleSheet(borderImageRule(QStringLiteral("widget_head_2"), frame));
    }
    const QString points = QStringLiteral("+%1").arg(addScore);
    ui->labelScore->setText(points);
    ui->labelScore_2->setText(points);

    QString medal;
    int span = kLevelSpan;
    int progress = kLevelSpan;
    // At the top level there is no next one to head for: the bar is full at 100/100 and the text
    // names the top level, even for a larger id.
    if (levelId >= kTopLevel) {
        medal = system->getLevelName(kTopLevel);
    } else {
        // The way from this level's threshold to the next one's, when the
        // level table knows both.
        const int threshold = system->getLevelScore(levelId);
        const int next = system->getLevelScore(levelId + 1);
        // With thresholds 200 and 350 and a score of 260, the span is 150 and the text reads
        // 60/150. If the next level is unnamed or its threshold is not higher, the span stays 100.
        if (next > threshold && !system->getLevelName(levelId + 1).isEmpty())
            span = next - threshold;
        progress = qBound(0, totalScore - threshold, span);
        medal = system->getLevelName(levelId + 1);
        qDebug() << "result progress" << totalScore << totalScore - threshold << levelId << medal << frame;
    }
    // The range must be set before the value, because QProgressBar ignores a value outside its
    // range: 120 of 150 would be lost against the constructor's 0 to 100.
    ui->progressBar->setRange(0, span);
    ui->progressBar_2->setRange(0, span);
    const QString progressText = QStringLiteral("%1/%2").arg(progress).arg(span);
    ui->labelMedal->setTextFormat(Qt::PlainText);
    ui->labelMedal_2->setTextFormat(Qt::PlainText);
    ui->labelMedal->setText(medal);
    ui->labelMedal_2->setText(medal);
    ui->labelProgress->setText(progressText);
    ui->labelProgress_2->setText(progressText);
    ui->progressBar->setValue(progress);
    ui->progressBar_2->setValue(progress);

    const int place = m_outcome.place;
    qDebug().noquote() << QStringLiteral("Dialog_SpellingBee_Result::initUi == words=%1,place=%2")
                              .arg(m_outcome.words)
                              .arg(place + 1);
    // Nothing written: no place and no congratulation.
    const bool unplaced = place < 0 && m_outcome.words <= 0;
    // Place 5 goes to the loser page, and so does place -1 with no words, which then reads "no
    // place".
    const bool loser = place >= kLoserFrom || unplaced;
    ui->stackedWidget->setCurrentWidget(loser ? ui->pageLoser : ui->pageWinner);
    QLabel *count = loser ? ui->labelCount_2 : ui->labelCount;
    QLabel *time = loser ? ui->labelTime_2 : ui->labelTime;
    QLabel *ranking = loser ? ui->labelRanking_2 : ui->labelRanking;
    count->setText(tr("%1word").arg(m_outcome.words));
    time->setText(m_outcome.duration);
    ranking->setText(unplaced ? tr("no place") : tr("rank%1").arg(placeText(place)));
}

void Dialog_SpellingBee_Result::applyScale(double s)
{
    // These pixel values live in the layouts, out of the style sheet's reach, so they are scaled
    // here; at 1.5 the page margins become 54 and 90.
    const QMargins page(0, int(36 * s), 0, int(60 * s));
    ui->verticalLayout_3->setContentsMargins(page);
    ui->verticalLayout_4->setContentsMargins(page);
    ui->verticalLayout_3->setSpacing(int(8 * s));
    const QMargins sides(int(30 * s), 0, int(30 * s), 0);
    ui->gridLayout->setContentsMargins(sides);
    ui->gridLayout_2->setContentsMargins(sides);
    ui->verticalLayout_6->setContentsMargins(sides);
    ui->verticalLayout_7->setContentsMargins(sides);
    ui->labelPixmap->move(int(14 * s), int(14 * s));
    ui->labelPixmap_2->move(int(14 * s), int(14 * s));
}
