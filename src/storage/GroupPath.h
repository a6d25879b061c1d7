#pragma once

#include <QString>

struct SGroup;

// "Игра / Меню / Пауза": where a group stands in the tree, for messages.
// Costs the depth of the group: callers that name many strings build it once
// per group, not once per string.
QString GroupPath(const SGroup* group);
