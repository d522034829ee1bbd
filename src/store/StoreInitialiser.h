#pragma once

#include "base/Status.h"

#include <QString>
#include <functional>

class TemplateStore;

// "系统初始化": empties the five tables and compacts the database file.
class StoreInitialiser {
public:
    enum class Outcome {
        Done,
        NotOpened, // the template database could not be opened: nothing emptied
        EmptyingFailed, // a table could not be emptied (failedTable): nothing emptied
        CompactionFailed // emptied, but the file could not be compacted; it stays usable
    };
    struct Report {
        Outcome outcome = Outcome::Done;
        Status status = Status::success(); // the reason, for the log
        QString failedTable; // the table that could not be emptied
        bool ok() const { return outcome == Outcome::Done; }
    };
    // Steps of the work, 1 to 15, for the waiting window's bar (maximum 15).
    using ProgressFn = std::function<void(int step)>;
    static constexpr int kSteps = 15;

    // Opens the store with the database password if it is closed, empties every table in
    // store order in one transaction (all or none), then compacts.
    static Report initialise(TemplateStore& store, const ProgressFn& progress = {});

    // Compaction: the store's connection is closed, a compacted copy with the same password
    // is written to tmp.mdb beside the database (a stale one is removed first), checked,
    // and put in the database's place in one step; the store is opened again. On failure the
    // database stays as it was and no tmp.mdb is left. Progress continues from `firstStep`.
    static Status compact(TemplateStore& store, const ProgressFn& progress = {}, int firstStep = 8);
};
