#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What the gettext catalog a string was made from says of its message beyond
// texts and the extracted comment, kept so that the project's catalogs give
// it back: the references ("#:", each "file:line" as gettext writes it),
// the flags but fuzzy, which is the state of a text ("#,": "c-format",
// "no-c-format", "python-brace-format", "no-wrap", "range: 0..10"), and the
// translators' comments ("# " lines, one line each).
struct SCatalogNotes
{
    QStringList references;
    QStringList flags;
    // By the language of the catalog that says it; "" the template's, which
    // the catalog of a language without its own says too.
    QMap<QString, QString> translatorComments;

    QString TranslatorCommentFor(const QString& language) const
    {
        return translatorComments.value(language, translatorComments.value(QString()));
    }
    bool IsEmpty() const { return references.isEmpty() && flags.isEmpty() && translatorComments.isEmpty(); }
    bool operator==(const SCatalogNotes& other) const
    {
        return references == other.references && flags == other.flags
            && translatorComments == other.translatorComments;
    }
    bool operator!=(const SCatalogNotes& other) const { return !(*this == other); }
};
