#pragma once

#include <QtGlobal>

// How far a long read or write has come, for whoever shows it: the reader
// reports bytes read, the writers strings or rows written. The library only
// reports; the window decides whether and how to show it.
class CProgress
{
public:
    virtual ~CProgress() = default;
    // `done` of `total`; false asks the work to stop. Only work that can stop
    // without losing anything asks (the exports); the rest goes on regardless.
    virtual bool Advance(qint64 done, qint64 total) = 0;

    // Reports to the progress installed on this thread, if any; false when
    // it asks to stop.
    static bool Report(qint64 done, qint64 total);
};

// Installs `progress` on this thread for the lifetime of the scope.
class CProgressScope
{
public:
    explicit CProgressScope(CProgress* progress);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

private:
    CProgress* previous;
};
