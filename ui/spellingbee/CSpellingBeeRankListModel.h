#ifndef CSPELLINGBEERANKLISTMODEL_H
#define CSPELLINGBEERANKLISTMODEL_H

#include "ui/spellingbee/T_SpellingBeeMember.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

struct T_Download_Img;

// The rows of a game's ranking. A ranking with the same members keeps the
// rows (and their head images) and takes only the new word counts and order;
// a new member rebuilds every row.
class CSpellingBeeRankListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The row's whole record; the display text is the nickname.
    enum { MemberRole = Qt::UserRole + 1 };

    explicit CSpellingBeeRankListModel(QObject *parent = nullptr);
    ~CSpellingBeeRankListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void setRankList(const QJsonArray &rankList);
    bool insertMember(int row, int count, const QJsonObject &entry, const QModelIndex &parent);
    bool clear();

    // The nickname as a row shows it: trimmed, cut to four characters.
    static QString shortNick(const QString &nicker);
    // Radius of the circle a finished download is cut to when a row is built.
    static constexpr int kBuiltHeadRadius = 100;
    static constexpr int kLateHeadSize = 32;

public slots:
    void on_downloadImgFinished(T_Download_Img *pImg);

private:
    bool needsRebuild(const QJsonArray &rankList) const;
    void takeEntry(int position, const QJsonObject &entry);

    QList<T_SpellingBeeMember *> m_rows;
};

#endif // CSPELLINGBEERANKLISTMODEL_H
