#ifndef HTTPRECORDS_H
#define HTTPRECORDS_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

// The job tag: which queued job, author, book, chapter, volume and note a
// request serves. It travels as the "userdata" request header and comes back
// in the reply envelope, so that an asynchronous reply finds its job.
struct T_Http_Custom
{
    int localBookId = 0;
    int bookId = 0;
    int localChapterId = 0;
    int chapterId = 0;
    int jobId = 0;
    int jobType = 0;
    int runNext = 0;
    int uid = 0;
    int syn = 0;
    int localMemoId = 0;
    int memoId = 0;
    int localVolumeId = 0;
    int volumeId = 0;

    T_Http_Custom() = default;

    // "uid,jobType,localBookId,bookId,localChapterId,chapterId,jobId,runNext,
    //  syn,localMemoId,memoId,localVolumeId,volumeId" as Latin-1 bytes.
    QByteArray getUserData() const;
    // Reads that text back; a text of fewer than 13 parts changes nothing,
    // a part that is not a decimal integer reads 0, extra parts are ignored.
    void setUserData(const QString &text);
};

// Head of every reply record.
struct T_Http_S
{
    int code = 0;         // service result code (200 success) or local code
    QString msg;          // message for the author
    int server_time = 0;  // the service's clock, Unix seconds; 0 when absent
    T_Http_Custom custom; // the echoed job tag
};

// Result codes written into T_Http_S::code.
namespace HttpCode {
constexpr int Success = 200;
constexpr int SessionInvalid = 300;
constexpr int Refused = 400;
constexpr int DatabaseError = 10001;  // local: the store failed
constexpr int MissingParameter = 10004; // local: a required value was empty
}

// List replies of the array form hold a count and one array of that many
// elements, shared by every copy of the record and released as one array.
template<typename T>
QSharedPointer<T> makeSharedArray(int count)
{
    if (count <= 0)
        return QSharedPointer<T>();
    return QSharedPointer<T>(new T[count], [](T *items) { delete[] items; });
}

#endif // HTTPRECORDS_H
