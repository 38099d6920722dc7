#ifndef REMOTERECORDS_H
#define REMOTERECORDS_H

// Every request and reply record of the service client.
#include "records/HttpRecords.h"
#include "records/AuthorRecords.h"
#include "records/BookRecords.h"
#include "records/ChapterRecords.h"
#include "records/VolumeRecords.h"
#include "records/StatisticsRecords.h"
#include "records/ImRecords.h"
#include "records/MemoRecords.h"
#include "records/DictionaryRecords.h"
#include "records/SyncRecords.h"

#endif // REMOTERECORDS_H
