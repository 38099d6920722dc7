/*
 * Keeps the ranking as heap records owned by the model and turns each incoming JSON ranking into
 * row changes the views are told about. setRankList() decides once between rebuilding through
 * clear() and insertMember() and updating in place through takeEntry(). Head images come from the
 * shared download store, either at once while a row is built or later through the finished signal,
 * matched by image address.
 */
#include "ui/spellingbee/CSpellingBeeRankListModel.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"

namespace {
const int kMaxNickLength = 4;

QPixmap pixmapFrom(const QByteArray &data)
{
    QPixmap pixmap;
    pixmap.loadFromData(data);
    return pixmap;
}
} // namespace

CSpellingBeeRankListModel::CSpellingBeeRankListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    qRegisterMetaType<T_SpellingBeeMember>("T_SpellingBeeMember");
    connect(CPublicManager::getInstance(), &CPublicManager::sig_downloadImgFinished, this,
            &CSpellingBeeRankListModel::on_downloadImgFinished);
}

CSpellingBeeRankListModel::~CSpellingBeeRankListModel()
{
    qDeleteAll(m_rows);
}

int CSpellingBeeRankListModel::rowCount(const QModelIndex &parent) const
{
    // A list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_rows.size();
}

// Hands out a copy of the record, so callers never hold a pointer into m_rows. Roles other than
// the two handled here give an empty value.
QVariant CSpellingBeeRankListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const T_SpellingBeeMember *member = m_rows.at(index.row());
    if (role == MemberRole)
        return QVariant::fromValue(*member);
    if (role == Qt::DisplayRole)
        return member->nicker;
    return QVariant();
}

bool CSpellingBeeRankListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Takes at the same index each time because the later rows move up: removing two from row 1 of
    // A B C D deletes B, then C, and leaves A D.
    for (int i = 0; i < count; ++i)
        delete m_rows.takeAt(row);
    endRemoveRows();
    return true;
}

// Trims before cutting, so leading blanks don't use up the four places: "  Annabel" becomes
// "Anna".
QString CSpellingBeeRankListModel::shortNick(const QString &nicker)
{
    const QString trimmed = nicker.trimmed();
    return trimmed.size() > kMaxNickLength ? trimmed.left(kMaxNickLength) : trimmed;
}

// Asks only whether each incoming uid already has a row. An empty ranking therefore needs no
// rebuild once there are rows.
bool CSpellingBeeRankListModel::needsRebuild(const QJsonArray &rankList) const
{
    if (m_rows.isEmpty())
        return true;
    for (const QJsonValue &value : rankList) {
        const int uid = value.toObject().value(QStringLiteral("uid")).toInt();
        const bool known = std::any_of(m_rows.cbegin(), m_rows.cend(),
                                       [uid](const T_SpellingBeeMember *m) { return m->uid == uid; });
        if (!known)
            return true;
    }
    return false;
}

void CSpellingBeeRankListModel::setRankList(const QJsonArray &rankList)
{
    // Decided before the loop, since the first inserted row would already change the answer.
    const bool rebuild = needsRebuild(rankList);
    if (rebuild && !m_rows.isEmpty())
        clear();
    for (int i = 0; i < rankList.size(); ++i) {
        const QJsonObject entry = rankList.at(i).toObject();
        if (rebuild)
            insertMember(m_rows.size(), 1, entry, QModelIndex());
        else
            takeEntry(i, entry);
    }
}

// Works only when called for positions 0, 1, 2 and so on, each call settling one place. With rows
// A B C and the ranking C A B, the first call moves C to the top, giving C A B, and the next two
// find A and B in place. A uid without a row changes nothing.
void CSpellingBeeRankListModel::takeEntry(int position, const QJsonObject &entry)
{
    const int uid = entry.value(QStringLiteral("uid")).toInt();
    // A full reset covers both the new count and the move, at the price of the views' selection
    // and current index.
    beginResetModel();
    for (int j = 0; j < m_rows.size(); ++j) {
        if (m_rows.at(j)->uid != uid)
            continue;
        m_rows.at(j)->word_num = entry.value(QStringLiteral("word_num")).toInt();
        if (j != position && position < m_rows.size())
            m_rows.move(j, position);
        break;
    }
    endResetModel();
}

bool CSpellingBeeRankListModel::insertMember(int row, int count, const QJsonObject &entry,
                                             const QModelIndex &parent)
{
    Q_UNUSED(row)
    Q_UNUSED(count)
    // Rows are only ever appended: announce the one row where it lands.
    const int at = m_rows.size();
    beginInsertRows(parent, at, at);
    auto *member = new T_SpellingBeeMember;
    member->uid = entry.value(QStringLiteral("uid")).toInt();
    member->img = entry.value(QStringLiteral("img")).toString();
    member->nicker = shortNick(entry.value(QStringLiteral("nicker")).toString());
    member->word_num = entry.value(QStringLiteral("word_num")).toInt();
    member->level_id = entry.value(QStringLiteral("level_id")).toInt();
    CPublicManager *shared = CPublicManager::getInstance();
    // A missing uid reads as 0, so 0 must not match the author's uid.
    member->self = member->uid != 0 && member->uid == shared->authorInfo().uid;
    // Stored before the download is requested, so that on_downloadImgFinished() can find the row
    // by its address.
    m_rows.append(member);
    if (!member->img.isEmpty()) {
        const T_Download_Img *download = shared->getDownloadImg(member->img);
        if (download && download->finished) {
            member->head = CCommonHelper::roundPixmap(pixmapFrom(download->data), kBuiltHeadRadius);
            member->headLoaded = true;
        } else {
            shared->downloadImg(member->img);
        }
    }
    endInsertRows();
    return true;
}

bool CSpellingBeeRankListModel::clear()
{
    beginResetModel();
    qDeleteAll(m_rows);
    m_rows.clear();
    endResetModel();
    return true;
}

void CSpellingBeeRankListModel::on_downloadImgFinished(T_Download_Img *pImg)
{
    if (!pImg)
        return;
    for (int row = 0; row < m_rows.size(); ++row) {
        T_SpellingBeeMember *member = m_rows.at(row);
        if (member->img != pImg->url)
            continue;
        // Brought to 32 by 32 first, so the radius of 16 cuts a full circle; a picture that isn't
        // square is stretched.
        const QPixmap scaled = pixmapFrom(pImg->data).scaled(kLateHeadSize, kLateHeadSize, Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation);
        member->head = CCommonHelper::roundPixmap(scaled, kLateHeadSize / 2);
        member->headLoaded = true;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
        // Only the first row with this address takes it; another row with the
        // same address gets its head at the next rebuild.
        return;
    }
}
