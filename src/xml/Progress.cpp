#include "Progress.h"

namespace {

// Per thread: the writers' worker threads report nothing, and a report never
// reaches a window from a thread that is not its own.
thread_local CProgress* installed = nullptr;

} // namespace

bool CProgress::Report(qint64 done, qint64 total)
{
    return !installed || installed->Advance(done, total);
}

CProgressScope::CProgressScope(CProgress* progress)
    : previous(installed)
{
    installed = progress;
}

CProgressScope::~CProgressScope()
{
    installed = previous;
}
