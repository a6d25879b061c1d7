#pragma once

#include "Progress.h"

#include <QPair>
#include <QVector>

// Keeps every report; asks to stop at the first one when told to.
class CRecordedProgress : public CProgress
{
public:
    explicit CRecordedProgress(bool stop = false)
        : stop(stop)
    {
    }
    bool Advance(qint64 done, qint64 total) override
    {
        reports.append({done, total});
        return !stop;
    }
    QVector<QPair<qint64, qint64>> reports; // done, total

private:
    bool stop;
};
