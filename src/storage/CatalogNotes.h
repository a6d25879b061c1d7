#pragma once

#include <QString>
#include <QStringList>

// What the gettext catalog a string was made from says of its message beyond
// texts and the extracted comment, kept so that the project's catalogs give
// it back: the references ("#:", each "file:line" as gettext writes it),
// the flags but fuzzy, which is the state of a text ("#,": "c-format",
// "no-c-format", "python-brace-format", "no-wrap", "range: 0..10"), and the
// translator's comment ("# " lines, one line each).
struct SCatalogNotes
{
    QStringList references;
    QStringList flags;
    QString translatorComment;

    bool IsEmpty() const { return references.isEmpty() && flags.isEmpty() && translatorComment.isEmpty(); }
    bool operator==(const SCatalogNotes& other) const
    {
        return references == other.references && flags == other.flags
            && translatorComment == other.translatorComment;
    }
    bool operator!=(const SCatalogNotes& other) const { return !(*this == other); }
};
