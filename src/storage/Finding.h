#pragma once

#include <QString>
#include <QVector>

// Something a reader noticed that does not stop the read, as data: the file
// is read, but the user must hear of it (a character the next save cannot
// write, a string whose group is missing, a file converted from another
// encoding). What stops a read is an SFileError; the windows and the
// command-line tool decide how findings are shown.
struct SFinding
{
    enum class ESeverity {
        Note,    // nothing changes: the user should know
        Warning, // the next save writes the project differently from the file
        Error,   // the next save is refused until the user acts
    };

    ESeverity severity = ESeverity::Warning;
    QString file;
    qint64 line = 0;   // 0 when the finding is not at a line of a text file
    qint64 column = 0;
    QString place;     // where, when a line says too little: "лист «X», ячейка B12"
    QString text;      // what, in Russian
    // A character the project file cannot carry: the check engine finds it in
    // the project itself and names the string, so it lists the finding once.
    bool refusedCharacter = false;

    // "<file>, строка 3, столбец 7: <text>"; without what is not known.
    QString ToText() const;
};

using FindingList = QVector<SFinding>;

// The findings for a message: at most `shown` of them, one a line, and how
// many more there are.
QString FindingsText(const FindingList& findings, int shown);
