// Notes and the service's dictionaries (categories, levels, name lists and
// sensitive words) of CInkfarnDb.
#include "db/CInkfarnDb.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QVariant>

#include "common/CCommonHelper.h"

namespace {
// x and y as "%g" writes them: six significant digits.
double roundedPosition(float value)
{
    // The float is widened, printed and read back, so the stored double carries no binary tail:
    // 0.1f widens to 0.10000000149..., prints as "0.1" and is stored as 0.1.
    return QString::number(double(value), 'g', 6).toDouble();
}

const QString kWordSeparator = QString(QChar(0x3001));
} // namespace

// ---- notes ----------------------------------------------------------------

bool CInkfarnDb::getMemoList(int uid, QList<T_Memo *> *list)
{
    return list && getMemoList(uid, *list);
}

// Appends one heap-allocated T_Memo per row, largest colorUpdateTime first, without emptying the
// list beforehand. The raw pointers pass to the caller, who has to delete them.
bool CInkfarnDb::getMemoList(int uid, QList<T_Memo *> &list)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_memo where uid = ? order by colorUpdateTime desc", {uid}))
        return false;
    while (query.next()) {
        T_Memo *memo = new T_Memo;
        memo->localId = query.value("localId").toInt();
        memo->color = query.value("color").toString();
        memo->memoId = query.value("memoId").toInt();
        memo->content = query.value("content").toString();
        memo->updateTime = query.value("updateTime").toInt();
        memo->colorUpdateTime = query.value("colorUpdateTime").toInt();
        memo->bookId = query.value("bookId").toInt();
        memo->chapterId = query.value("chapterId").toInt();
        memo->localBookId = query.value("localBookId").toInt();
        memo->localChapterId = query.value("localChapterId").toInt();
        memo->x = float(query.value("x").toDouble());
        memo->y = float(query.value("y").toDouble());
        memo->isHold = query.value("isHold").toInt() != 0;
        memo->width = query.value("width").toInt();
        memo->height = query.value("height").toInt();
        list.append(memo);
    }
    return true;
}

// Inserts the memo and raises the user's memoCount in one write, so a failure of either statement
// leaves neither behind. Book, chapter, position and size are not set here; memo_edit can fill
// them later.
bool CInkfarnDb::memo_add(int uid, TC_Memo_Add &request)
{
    beginWrite();
    QSqlQuery query(m_db);
    bool ok = exec(query,
                   "insert into tb_memo(color,content,updateTime,colorUpdateTime,memoId,uid) "
                   "values(?,?,?,?,?,?)",
                   {request.color, request.content, request.update_time, request.update_time,
                    request.custom.memoId, uid});
    int localId = 0;
    if (ok) {
        localId = query.lastInsertId().toInt();
        if (localId < 1)
            localId = lastInsertId("tb_memo");
        QSqlQuery count(m_db);
        ok = exec(count, "update tb_system_conf set memoCount = memoCount + 1 where uid = ?", {uid});
    }
    if (!endWrite(ok))
        return false;
    // The request gets the local id only once the write has ended well, so a rolled-back insert
    // leaves no id that points to a missing row.
    request.custom.localMemoId = localId;
    return true;
}

// Matches on the user as well, so a local id that belongs to someone else deletes nothing. Jobs
// queued for the memo are dropped separately, when a MemoDelete job is added.
bool CInkfarnDb::memo_del(int uid, const TC_Memo_Del &request)
{
    QSqlQuery query(m_db);
    return exec(query, "delete from tb_memo where localId = ? and uid = ?",
                {request.custom.localMemoId, uid});
}

bool CInkfarnDb::memo_edit(int uid, const T_Memo *memo)
{
    return memo && memo_edit(uid, *memo);
}

// Rewrites all the columns listed below, so the caller must pass a complete memo: a field left at
// its default replaces the stored value. memoId is not among them; updateMemoId sets it.
bool CInkfarnDb::memo_edit(int uid, const T_Memo &memo)
{
    QSqlQuery query(m_db);
    return exec(query,
                "update tb_memo set color = ?,content = ?,updateTime = ?,colorUpdateTime = ?,"
                "bookId = ?,chapterId = ?,localBookId = ?,localChapterId = ?,x = ?,y = ?,"
                "isHold = ?,width = ?,height = ? where localId = ? and uid = ?",
                {memo.color, memo.content, memo.updateTime, memo.colorUpdateTime, memo.bookId,
                 memo.chapterId, memo.localBookId, memo.localChapterId, roundedPosition(memo.x),
                 roundedPosition(memo.y), memo.isHold ? 1 : 0, memo.width, memo.height,
                 memo.localId, uid});
}

// ---- categories -----------------------------------------------------------

bool CInkfarnDb::getCateData(TS_Books_Cate &cate)
{
    // The caller supplies both lists already sized, and count limits how many top categories fit.
    // Rows with fId 1 or 2 are top categories of the male or female list; other rows are children,
    // sorted by channelType.
    if (!cate.male || !cate.female)
        return false;
    QSqlQuery query(m_db);
    // The order matters: a child is attached only to a parent already placed, so a parent needs a
    // smaller cateId than its children.
    if (!exec(query, "select cateId,fId,cateName,channelType,childCount from tb_cate "
                     "order by cateId asc,fId asc"))
        return false;
    int maleIndex = 0;
    int femaleIndex = 0;
    while (query.next()) {
        const int cateId = query.value(0).toInt();
        const int parentId = query.value(1).toInt();
        const QString name = query.value(2).toString();
        const int channel = query.value(3).toInt();
        const int childCount = query.value(4).toInt();
        if (parentId == 1 || parentId == 2) {
            TS_Books_CateList &list = parentId == 1 ? *cate.male : *cate.female;
            int &index = parentId == 1 ? maleIndex : femaleIndex;
            // The index moves on even when the row finds no place. With count 2 the third top row
            // gets slot 2 and is skipped, and its children later find no parent.
            const int slot = index++;
            if (slot >= list.count || !list.items)
                continue;
            T_Books_CateItem &item = list.items.data()[slot];
            item.parent_id = parentId;
            item.cate_id = cateId;
            item.cate_name = name;
            item.channel = channel;
            item.childCount = qMax(0, childCount);
            item.children = makeSharedArray<T_Books_CateItem>(item.childCount);
        } else if (channel == 1) {
            addCateChild(cate.male, parentId, cateId, name, channel);
        } else if (channel == 2) {
            addCateChild(cate.female, parentId, cateId, name, channel);
        }
    }
    return true;
}

// Puts the child into the first free slot of the parent with the matching cate_id. It returns true
// even without a parent or a free slot, so the result does not tell whether the child was stored.
bool CInkfarnDb::addCateChild(QSharedPointer<TS_Books_CateList> list, int parentId, int cateId,
                              const QString &name, int channelType)
{
    if (!list || !list->items)
        return true;
    for (int i = 0; i < list->count; ++i) {
        T_Books_CateItem &parent = list->items.data()[i];
        if (parent.cate_id != parentId || parent.childCount <= 0 || !parent.children)
            continue;
        for (int c = 0; c < parent.childCount; ++c) {
            T_Books_CateItem &child = parent.children.data()[c];
            // A cate_id below 1 marks a slot as free, so real categories need ids from 1 up.
            if (child.cate_id < 1) {
                child.cate_id = cateId;
                child.parent_id = parentId;
                child.cate_name = name;
                child.channel = channelType;
                return true;
            }
        }
        return true;
    }
    return true;
}

// Opens no write of its own: updateCateData holds one around both calls and rolls back on false.
// An absent list counts as success. Only two levels are written, the items and their children.
bool CInkfarnDb::insertCateList(QSharedPointer<TS_Books_CateList> list)
{
    if (!list || !list->items)
        return true;
    for (int i = 0; i < list->count; ++i) {
        const T_Books_CateItem &item = list->items.data()[i];
        QSqlQuery query(m_db);
        if (!exec(query, "insert into tb_cate(cateId,fId,cateName,channelType,childCount) "
                         "values(?,?,?,?,?)",
                  {item.cate_id, item.parent_id, item.cate_name, item.channel, item.childCount}))
            return false;
        for (int c = 0; c < item.childCount && item.children; ++c) {
            const T_Books_CateItem &child = item.children.data()[c];
            QSqlQuery childQuery(m_db);
            if (!exec(childQuery, "insert into tb_cate(cateId,fId,cateName,channelType) "
                                  "values(?,?,?,?)",
                      {child.cate_id, child.parent_id, child.cate_name, child.channel}))
                return false;
        }
    }
    return true;
}

bool CInkfarnDb::updateCateData(TS_Books_Cate &cate)
{
    beginWrite();
    QSqlQuery clear(m_db);
    if (!exec(clear, "delete from tb_cate"))
        return endWrite(false);
    // A half-replaced tree is rolled back: the old version stays and the
    // tree is fetched again at the next start.
    if (!insertCateList(cate.male) || !insertCateList(cate.female))
        return endWrite(false);
    QSqlQuery version(m_db);
    // The version goes into the same write as the tree, so a stored version belongs to the stored
    // rows. An absent list is counted as 0.
    const bool ok = exec(version,
                         "update tb_sys set cateVersion = ?,maleCateCount = ?,femaleCateCount = ?",
                         {cate.version, cate.male ? cate.male->count : 0,
                          cate.female ? cate.female->count : 0});
    return endWrite(ok);
}

// ---- levels ---------------------------------------------------------------

bool CInkfarnDb::getLevelList(QMap<int, T_LevelItem *> &levels)
{
    // The new records belong to the owner of the map. Entries already there stay unless a row has
    // the same id; then the old record is freed and pointers to it become invalid.
    QSqlQuery query(m_db);
    if (!exec(query, "select * from tb_level order by id asc"))
        return false;
    const QString prefix = CCommonHelper::appDirPath() + "/data/game/";
    // The names come from the service: only their last segment is used, so
    // that no name can lead the picture path out of the game folder.
    auto picture = [&query, &prefix](const char *column) {
        QString name = query.value(column).toString();
        // Cuts behind the last slash, backslash or colon: "a/b\c.png" gives "c.png". Without a
        // separator lastIndexOf returns -1, so mid(0) keeps the whole name.
        const int cut = qMax(qMax(name.lastIndexOf(QLatin1Char('/')),
                                  name.lastIndexOf(QLatin1Char('\\'))),
                             name.lastIndexOf(QLatin1Char(':')));
        name = name.mid(cut + 1);
        // These two names contain no separator but would still name a folder, so they become empty
        // and the path is the prefix alone.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            name.clear();
        return prefix + name;
    };
    while (query.next()) {
        T_LevelItem *item = new T_LevelItem;
        item->id = query.value("id").toInt();
        item->name = query.value("name").toString();
        item->score = query.value("score").toInt();
        item->img = picture("img");
        item->photo_frame = picture("photo_frame");
        item->small_img = picture("small_img");
        item->small_photo_frame = picture("small_photo_frame");
        item->small_medal = picture("small_medal");
        T_LevelItem *previous = levels.value(item->id, nullptr);
        levels.insert(item->id, item);
        delete previous;  // a duplicate id would otherwise leak its record
    }
    return true;
}

// Expects updateLevelData to have opened the write and emptied the table. Picture names are stored
// as they arrived; getLevelList shortens them on reading.
bool CInkfarnDb::insertLevelList(const QJsonObject &level)
{
    if (!level.contains("id"))
        return false;
    // Going through QVariant turns a JSON number into text, where QJsonValue::toString would give
    // an empty string. Id and score are converted in a similar way, so 100 and "100" both become
    // 100.
    auto text = [&level](const char *key) { return level.value(key).toVariant().toString(); };
    QSqlQuery query(m_db);
    return exec(query,
                "insert into tb_level(id,name,score,img,photo_frame,small_img,small_photo_frame,"
                "small_medal) values(?,?,?,?,?,?,?,?)",
                {level.value("id").toVariant().toInt(), text("name"),
                 level.value("score").toVariant().toInt(), text("img"), text("photo_frame"),
                 text("small_img"), text("small_photo_frame"), text("small_medal")});
}

bool CInkfarnDb::updateLevelData(const TS_Im_AllLevels &reply)
{
    beginWrite();
    QSqlQuery clear(m_db);
    if (!exec(clear, "delete from tb_level"))
        return endWrite(false);
    for (const QJsonValue &value : reply.data) {
        // A level without an id is passed over; a failed insert fails all.
        const QJsonObject level = value.toObject();
        if (level.contains("id") && !insertLevelList(level))
            return endWrite(false);
    }
    QSqlQuery version(m_db);
    return endWrite(exec(version, "update tb_sys set levelVersion = ?", {reply.version}));
}

// ---- name lists -----------------------------------------------------------

void CInkfarnDb::getPeopleNames(int type, QStringList &names)
{
    // A type outside 1 to 20 leaves names untouched, whereas a valid type clears it first, so a
    // failed query or a missing row gives an empty list.
    if (type < 1 || type > 20)
        return;
    names.clear();
    QSqlQuery query(m_db);
    if (!exec(query, "select name from tb_people where type = ?", {type}))
        return;
    // Only the first row is read, as a type's names sit in one row joined by commas. An empty text
    // still splits into a list with one empty name.
    if (query.next())
        names = query.value(0).toString().split(QLatin1Char(','));
}

bool CInkfarnDb::getPeopleNameData(TS_Sensitive_NameData &data)
{
    QSqlQuery query(m_db);
    if (!exec(query, "select type,name from tb_people order by id asc"))
        return false;
    while (query.next())
        data.listMap.insert(query.value(0).toInt(), query.value(1).toString().split(QLatin1Char(',')));
    return true;
}

// Each textMap entry becomes one row, its names still joined by commas as the readers expect. A
// type absent from the map has no row afterwards. The map is emptied only on success, so after a
// failure the caller still holds the texts.
bool CInkfarnDb::updatePeopleNameData(TS_Sensitive_NameData &data)
{
    beginWrite();
    QSqlQuery clear(m_db);
    if (!exec(clear, "delete from tb_people"))
        return endWrite(false);
    for (auto it = data.textMap.constBegin(); it != data.textMap.constEnd(); ++it) {
        QSqlQuery insert(m_db);
        if (!exec(insert, "insert into tb_people(type,name) values(?,?)", {it.key(), it.value()}))
            return endWrite(false);
    }
    QSqlQuery version(m_db);
    if (!endWrite(exec(version, "update tb_sys set peopleNameVersion = ?", {data.version})))
        return false;
    data.textMap.clear();
    return true;
}

// ---- sensitive words ------------------------------------------------------

bool CInkfarnDb::getSensitiveWordTexts(int uid, QString &normalWords, QString &customWords)
{
    // General words (type 1) are shared by all users, custom ones (type 2) belong to uid. A
    // missing row gives an empty text and counts as success. If the second query fails,
    // normalWords is already set, so use the outputs only when true comes back.
    QSqlQuery normal(m_db);
    if (!exec(normal, "select words from tb_sensitive_words where type = 1 order by id asc limit 1"))
        return false;
    normalWords = normal.next() ? normal.value(0).toString() : QString();
    QSqlQuery custom(m_db);
    if (!exec(custom, "select words from tb_sensitive_words where type = 2 and uid = ? "
                      "order by id asc limit 1", {uid}))
        return false;
    customWords = custom.next() ? custom.value(0).toString() : QString();
    return true;
}

bool CInkfarnDb::updateSensitiveWords(int uid, const TS_Sensitive_Get &reply)
{
    if (reply.type == 1) {
        beginWrite();
        QSqlQuery clear(m_db);
        QSqlQuery insert(m_db);
        QSqlQuery version(m_db);
        // && stops at the first failure, so nothing is inserted after a failed delete, and
        // endWrite(false) gives up all three steps. The words and their version therefore change
        // together.
        const bool ok = exec(clear, "delete from tb_sensitive_words where type = 1")
                        && exec(insert, "insert into tb_sensitive_words(uid,type,words) "
                                        "values(0,1,?)", {reply.words})
                        && exec(version, "update tb_sys set sensitiveVersion = ?", {reply.version});
        return endWrite(ok);
    }
    if (reply.type == 2) {
        QSqlQuery query(m_db);
        exec(query, "update tb_sensitive_words set words = ? where type = 2 and uid = ?",
             {reply.words, uid});
        return false;  // only the general list carries a version
    }
    return false;
}
