// The language of a PO file, from its header or its name.

#include "PoLanguage.h"

#include "ImportSink.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The ISO 639 code of a language's English name in Qt's locale data.
QString CodeOfName(const QString& name)
{
    for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language) {
        if (QLocale::languageToString(QLocale::Language(language)).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QLocale locale{QLocale::Language(language)};
        // QLocale falls back to another locale when it has no data for a language, so a different
        // language here means there is no code to give. Otherwise "de_DE" is cut to "de".
        return locale.language() == language ? locale.name().section(QLatin1Char('_'), 0, 0) : QString();
    }
    return QString();
}

// A locale as gettext names catalogs: "de", "pt_BR", "sr@latin", "zh-Hant".
bool IsLocaleName(const QString& name)
{
    static const QRegularExpression shape(QStringLiteral("^([a-z]{2,3})([_-][A-Za-z0-9]+)*(@[A-Za-z0-9]+)?$"));
    const QRegularExpressionMatch match = shape.match(name);
    // The shape alone also fits short ordinary words, so the first part must be a language Qt
    // knows; for others QLocale gives the C locale.
    return match.hasMatch() && QLocale(match.captured(1)).language() != QLocale::C;
}

// "pt_BR" and "pt-PT" both give "pt", so comparing two codes this way ignores region, script and
// modifier.
QString Primary(const QString& code)
{
    return code.section(QRegularExpression(QStringLiteral("[_@-]")), 0, 0).toLower();
}

struct SNamed
{
    QString code;
    QString where; // the field and its value
};

// What the header says in a field that holds a language's name.
SNamed NamedInHeader(const char* header)
{
    // This field is tried before Language-Team. A country beside it, or a name without a code,
    // does not end the search: the team is still looked at.
    const QString poedit = QString::fromUtf8(PoHeaderField(header, "X-Poedit-Language"));
    if (!poedit.isEmpty() && PoHeaderField(header, "X-Poedit-Country").isEmpty())
        if (const QString code = CodeOfName(poedit); !code.isEmpty())
            return SNamed{code, QStringLiteral("поле X-Poedit-Language («%1»)").arg(poedit)};
    const QString team = QString::fromUtf8(PoHeaderField(header, "Language-Team"));
    // Only the part before "<" is compared, and a team without one is compared whole.
    if (const QString code = CodeOfName(team.section(QLatin1Char('<'), 0, 0).trimmed()); !code.isEmpty())
        return SNamed{code, QStringLiteral("поле Language-Team («%1»)").arg(team)};
    return SNamed();
}

} // namespace

QByteArray PoHeaderField(const char* header, const char* name)
{
    // The first line with the name wins, and case counts. The value starts after the first colon,
    // so further colons stay in it.
    for (const QByteArray& line : QByteArray(header).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

int AddPoLanguage(CImportSink& sink, const char* header, const QString& path, QString* code)
{
    QString own;
    // Refers to the caller's string or a local one, so the branches below need no null check.
    // Cleared first, it stays empty on the paths that name no language.
    QString& named = code ? *code : own;
    named.clear();
    // When filled in, this field decides alone: the file name is not compared with it.
    const QByteArray language = PoHeaderField(header, "Language");
    if (!language.isEmpty()) {
        named = QString::fromUtf8(language).trimmed();
        return sink.AddCode(language.constData(), QStringLiteral("заголовок, поле Language"));
    }
    const SNamed inHeader = NamedInHeader(header);
    const QString fileName = QFileInfo(path).fileName();
    // Cuts at the last dot only: "pt_BR.po" gives "pt_BR", but "app.de.po" gives "app.de", which
    // is no locale name.
    const QString base = QFileInfo(path).completeBaseName();
    const QString byName = IsLocaleName(base) ? base : QString();
    // Only the primary codes must agree, so "pt" in the header and "pt_BR" as the file name are no
    // conflict.
    if (!inHeader.code.isEmpty() && !byName.isEmpty() && Primary(inHeader.code) != Primary(byName))
        return sink.AddUnnamedLanguage(QStringLiteral("в заголовке нет поля Language, а %1 и имя файла «%2» "
                                                      "называют разные языки")
                                           .arg(inHeader.where, fileName));
    // The file name is the more precise of the two where both agree ("pt_BR.po", "Portuguese").
    if (!byName.isEmpty()) {
        named = byName;
        return sink.AddCode(byName.toUtf8().constData(),
                            QStringLiteral("имя файла (в заголовке нет поля Language)"));
    }
    if (!inHeader.code.isEmpty()) {
        named = inHeader.code;
        return sink.AddCode(inHeader.code.toUtf8().constData(),
                            QStringLiteral("заголовок, %1").arg(inHeader.where));
    }
    // The code stays empty here, and MapForms then gives the plural entries a reason to be
    // skipped.
    return sink.AddUnnamedLanguage(
        QStringLiteral("в заголовке нет поля Language, и имя файла «%1» не называет язык").arg(fileName));
}
