#ifndef JOBTYPE_H
#define JOBTYPE_H

// The job types: the number in every request's tag and in every queued
// row. The service echoes it, and the reply goes to the job's owner by it.
namespace JobType {
// the author's account
constexpr int UserEdit = 2;            // the profile, read or changed
constexpr int WeChatLoginPoll = 4;     // WeChat sign-in page polled
constexpr int WeChatBindPoll = 5;      // WeChat binding page polled
constexpr int UserPoints = 6;          // level and points
constexpr int ForumNotice = 7;         // the forum's red dot
constexpr int CheckIn = 8;             // the daily check-in
// books, chapters, outline and volumes
constexpr int BookCreate = 1002;
constexpr int BookList = 1003;
constexpr int BookInfo = 1004;
constexpr int BookDelete = 1005;       // into the recycle bin
constexpr int BookEdit = 1006;
constexpr int BookImport = 1007;
constexpr int ChapterCreate = 1008;
constexpr int ChapterBatchCreate = 1009;
constexpr int ChapterRecycle = 1010;   // into or out of the recycle bin
constexpr int ChapterDelete = 1011;
constexpr int ChapterList = 1012;
constexpr int ChapterText = 1013;
constexpr int ChapterTexts = 1014;     // the texts of listed chapters
constexpr int ChapterRename = 1015;
constexpr int ChapterEditContent = 1016;
constexpr int ChapterEdit = 1017;      // rename and text edit folded into one
constexpr int ChapterMove = 1018;
constexpr int ChapterVersionSave = 1019;
constexpr int ChapterVersions = 1020;  // the time machine's version list
constexpr int ChapterOrder = 1021;
constexpr int OutlineCreate = 1022;
constexpr int OutlineEdit = 1023;
constexpr int OutlineDelete = 1024;
constexpr int OutlineDetail = 1025;
constexpr int OutlineList = 1026;
constexpr int OutlineMove = 1027;
constexpr int BookDeleteHard = 1028;   // out of the recycle bin for good
constexpr int BookRestore = 1029;
constexpr int VolumeList = 1030;
constexpr int VolumeCreate = 1031;
constexpr int VolumeRename = 1032;
constexpr int VolumeDeleteRestore = 1033;
constexpr int VolumeMove = 1034;
constexpr int ChapterInfo = 1035;
// dictionaries and system data
constexpr int Categories = 2002;
constexpr int OwnWords = 2003;
constexpr int SensitiveWords = 2004;
constexpr int NameData = 2005;
constexpr int StatisticsUpload = 2006;
constexpr int DayStatistics = 2007;
constexpr int ProgramUpdate = 2008;
constexpr int Levels = 2009;
// notes
constexpr int MemoAdd = 3002;
constexpr int MemoDelete = 3003;
constexpr int MemoColor = 3004;
constexpr int MemoContent = 3005;
constexpr int MemoHold = 3006;         // attachment, position and size
constexpr int MemoEdit = 3007;         // colour, text and hold folded into one
constexpr int MemoDetail = 3008;
constexpr int MemoList = 3009;         // the ids of the author's notes
// download synchronisation
constexpr int ChangeList = 3010;
constexpr int ChangeConfirm = 3011;
// instant messaging
constexpr int ImUser = 4002;
constexpr int ImSign = 4003;
// typing competition
constexpr int MatchRoom = 5002;
constexpr int GameWordCount = 5003;
constexpr int CancelMatch = 5004;
constexpr int FriendRoom = 5005;
constexpr int InRoom = 5006;
constexpr int JoinGame = 5007;
constexpr int LeaveRoom = 5008;
constexpr int StartGame = 5009;
}

#endif // JOBTYPE_H
