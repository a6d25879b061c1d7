#pragma once

#include <QString>

#include <optional>

struct SElement;
struct SGroup;

// How much room a string's texts have in the game: at most `characters`
// characters as the player sees them (graphemes), and/or a box of `width`
// pixels and `lines` lines in the game's font `font` (a file named relative to
// the project file) at `size` pixels. Zero or empty: that part sets no limit.
struct SLengthLimit
{
    int characters = 0;
    QString font;
    int size = 0;
    int width = 0;
    int lines = 0;

    bool HasCount() const { return characters > 0; }
    bool HasBox() const { return !font.isEmpty(); }
    bool IsEmpty() const { return !HasCount() && !HasBox(); }
    bool operator==(const SLengthLimit& other) const
    {
        return characters == other.characters && font == other.font && size == other.size
            && width == other.width && lines == other.lines;
    }
    bool operator!=(const SLengthLimit& other) const { return !(*this == other); }
};

// The limit that holds for `element` of `group`: its own, else the one of the
// nearest group above it that has one; null when none does. A string's own
// limit replaces the group's whole, so that it can also lift one part of it.
const SLengthLimit* LengthLimitOf(const SGroup* group, const SElement* element);
