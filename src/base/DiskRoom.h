#pragma once

#include "base/Status.h"

#include <QString>

// A write that failed for want of room on the disk is told apart from every other failure to
// write: the user then reads that the disk is full, instead of a list of possible causes among
// which the real one hides. Writers that know the system's error (ENOSPC, EDQUOT) say so
// directly; for those that do not (Qt's PDF engine, QSaveFile), a file found cut short on a
// disk that has no room left is taken as cut short for want of room.
namespace DiskRoom {
// The system errors that mean the disk, or the user's share of it, is full.
bool isOutOfRoom(int error);
// The failure of writing file for want of room, recognised by lacksRoom().
Status outOfRoom(const QString& file);
bool lacksRoom(const Status& failure);
// failure unchanged, unless error means no room or the disk holding file (or the folder it is
// to go into) is full now: then outOfRoom(file). Call it while the cut-short file is still
// there, since removing it gives its room back.
Status explain(const Status& failure, const QString& file, int error = 0);
// What the user reads: "磁盘空间不足，<what>无法写入！…" when failure lacks room, otherwise
// otherwise. what names the files, e.g. "PDF文件".
QString message(const Status& failure, const QString& what, const QString& otherwise);
}
