/*
 * Builds two rule texts as HTML from three game numbers and shows them on two tabs. fillRules
 * composes both texts from their own opening paragraphs and the shared commonRules, and rulesHtml
 * wraps them in markup. formatQuickMatchParagraphs must follow every fillRules call, because
 * setHtml replaces the blocks it formats. setGameNumbers repeats that pair only when a number
 * really changes.
 */
#include "ui/spellingbee/Widget_SpellingBee_RuleV2.h"

#include "ui_Widget_SpellingBee_RuleV2.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace {
// Five paragraphs without margins, each one span of 9 pt.
QString rulesHtml(const QString &bodyStyle, const QStringList &paragraphs, const QString &spanFamily)
{
    QString html = QStringLiteral("<html><head><meta name=\"qrichtext\" content=\"1\" /></head>"
                                  "<body style=\"%1\">").arg(bodyStyle);
    // arg() fills the lowest numbered place first. With a font family, %1 takes the family here
    // and %2 stays open for the paragraph; without one, %1 is the paragraph's place.
    const QString span = spanFamily.isEmpty()
        ? QStringLiteral("<span style=\"font-size:9pt;\">%1</span>")
        : QStringLiteral("<span style=\"font-family:'%1'; font-size:9pt;\">%2</span>").arg(spanFamily);
    for (const QString &paragraph : paragraphs) {
        html += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                               "-qt-block-indent:0; text-indent:0px;\">")
            + span.arg(paragraph.toHtmlEscaped()) + QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

// A time limit in the largest whole unit.
QString durationText(int seconds)
{
    // Hours are tested first, since whole hours are also whole minutes: 21600 gives 6小时, 5400
    // gives 90分钟 and 45 gives 45秒. Zero would count as hours, but setGameNumbers never lets it
    // through.
    if (seconds % 3600 == 0)
        return QStringLiteral("%1小时").arg(seconds / 3600);
    if (seconds % 60 == 0)
        return QStringLiteral("%1分钟").arg(seconds / 60);
    return QStringLiteral("%1秒").arg(seconds);
}

QStringList commonRules(int targetWords, int timeLimitSecs)
{
    // The paragraphs carry the fixed numbers 3 to 5, so each caller has to put exactly two of its
    // own before them.
    return {
        QStringLiteral("3、拼字竞赛时，任何作弊类型的码字行为都将被系统发觉，期间违规码字字数将计为0字，例如随意快速输入，粘贴等；"),
        QStringLiteral("4、当本局拼字竞赛内有一个人码字达到%1字，本局竞赛结束，结算并排名；").arg(targetWords),
        QStringLiteral("5、当拼字竞赛开局%1后，如没有胜出者，本局拼字也将结束，结算并排名。").arg(durationText(timeLimitSecs)),
    };
}
}

Widget_SpellingBee_RuleV2::Widget_SpellingBee_RuleV2(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_RuleV2)
{
    ui->setupUi(this);
    ui->buttonGroup->setId(ui->btnRule, 0);
    ui->buttonGroup->setId(ui->btnRule_2, 1);
    ui->btnRule->setChecked(true);
    ui->stackedWidget->setCurrentWidget(ui->page);
    // Reacts to the press, so the page changes before the mouse button is released.
    connect(ui->buttonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonPressed), this,
            &Widget_SpellingBee_RuleV2::switchTab);
    connect(ui->btnKnow, &QPushButton::clicked, this, &QWidget::close);
    fillRules();
    formatQuickMatchParagraphs();
}

Widget_SpellingBee_RuleV2::~Widget_SpellingBee_RuleV2()
{
    delete ui;
}

void Widget_SpellingBee_RuleV2::switchTab(QAbstractButton *button)
{
    // Any button other than btnRule leads to the second page, so a third tab would need its own
    // case here.
    ui->stackedWidget->setCurrentWidget(button == ui->btnRule ? ui->page : ui->page_2);
}

void Widget_SpellingBee_RuleV2::setGameNumbers(int matchSize, int targetWords, int timeLimitSecs)
{
    // Each number falls back on its own: 0, 2000, 0 gives 8 players, 2000 words and 6 hours.
    // Negative values are treated like 0.
    const int size = matchSize > 0 ? matchSize : kDefaultMatchSize;
    const int words = targetWords > 0 ? targetWords : kDefaultTargetWords;
    const int limit = timeLimitSecs > 0 ? timeLimitSecs : kDefaultTimeLimitSecs;
    // The fields start with the defaults and the constructor has already filled the texts from
    // them, so a first call with three zeros changes nothing.
    if (size == m_matchSize && words == m_targetWords && limit == m_timeLimitSecs)
        return;
    m_matchSize = size;
    m_targetWords = words;
    m_timeLimitSecs = limit;
    fillRules();
    formatQuickMatchParagraphs();
}

void Widget_SpellingBee_RuleV2::fillRules()
{
    QStringList quick{
        QStringLiteral("1、Inkfarn写作每一局拼字竞赛满%1人即可开始；").arg(m_matchSize),
        QStringLiteral("2、当拼字竞赛开始匹配时，如果点击取消，可退出本次的拼字竞赛匹配；"),
    };
    quick += commonRules(m_targetWords, m_timeLimitSecs);
    // The quick-match paragraphs end with a space after their punctuation.
    for (QString &paragraph : quick)
        paragraph += QLatin1Char(' ');
    QStringList room{
        QStringLiteral("1、创建房间模式每一局至少2人匹配即可开始，最多支持8人一起拼字竞赛；"),
        QStringLiteral("2、每一局只有房主可开始比赛，所有成员可邀请好友一起来参加拼字比赛，"
                       "如房主退出房间，下一任房主由邀请进房间最早的用户担任。"),
    };
    room += commonRules(m_targetWords, m_timeLimitSecs);
    ui->textEdit->setHtml(tr(rulesHtml(
        QStringLiteral(" font-family:'SimSun'; font-size:12px; font-weight:400; font-style:normal;"), quick,
        QStringLiteral("微软雅黑")).toUtf8().constData()));
    ui->textEdit_2->setHtml(tr(rulesHtml(
        QStringLiteral(" font-family:'微软雅黑'; font-size:12px; font-weight:400; font-style:normal;"), room,
        QString()).toUtf8().constData()));
}

// No extra distance between lines and 3 px above each paragraph.
void Widget_SpellingBee_RuleV2::formatQuickMatchParagraphs()
{
    QTextDocument *document = ui->textEdit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // setBlockFormat replaces the whole format, so the block's own format is taken as the base
        // to keep its other properties. No block is added or removed, which keeps the walk through
        // the document valid.
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(0, QTextBlockFormat::LineDistanceHeight);
        format.setTopMargin(3);
        QTextCursor cursor(block);
        cursor.setBlockFormat(format);
    }
}
