#pragma once

#include "SElement.h"
#include "SGroup.h"

#include <QMetaType>
#include <QVariant>

// Tree items and table cells find their records only through these pointers;
// the metatype names are the ones other tools of the project look them up by.
using SGroupStar = SGroup*;
using SElementStar = SElement*;
Q_DECLARE_METATYPE(SGroupStar)
Q_DECLARE_METATYPE(SElementStar)

// Registers both metatypes under their names; called once by the window.
void RegisterItemDataTypes();

inline SGroup* GroupOf(const QVariant& data)
{
    return data.value<SGroupStar>();
}

inline SElement* ElementOf(const QVariant& data)
{
    return data.value<SElementStar>();
}
