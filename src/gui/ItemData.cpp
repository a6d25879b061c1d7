/*
 * Makes both record pointer types known to Qt by name at run time.
 */
#include "ItemData.h"

void RegisterItemDataTypes()
{
    qRegisterMetaType<SGroupStar>("SGroupStar");
    qRegisterMetaType<SElementStar>("SElementStar");
}
