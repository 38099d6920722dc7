#ifndef REMOTERECORDS_H
#define REMOTERECORDS_H

// Every request and reply record of the service client.
#include "remote/HttpRecords.h"
#include "remote/AuthorRecords.h"
#include "remote/BookRecords.h"
#include "remote/ChapterRecords.h"
#include "remote/VolumeRecords.h"
#include "remote/StatisticsRecords.h"
#include "remote/ImRecords.h"
#include "remote/MemoRecords.h"
#include "remote/DictionaryRecords.h"
#include "remote/SyncRecords.h"

#endif // REMOTERECORDS_H
