#!/usr/bin/env python3
"""Writes a game's gettext catalogs for bench_create: DIR/game.pot and a PO per
language (de, fr, es, it, ja, ko, pl, pt, ru, zh) of MESSAGES messages each.
Every fifth message has a msgctxt (shared by ten messages, as a menu's is),
every third a translator comment, every seventh is c-format; one in twenty of
each catalog is fuzzy and one in twenty untranslated.

    make_catalogs.py DIR [MESSAGES]     # MESSAGES defaults to 100000
"""
import os
import sys

LANGUAGES = ["de", "fr", "es", "it", "ja", "ko", "pl", "pt", "ru", "zh"]
HEADER = ('msgid ""\nmsgstr ""\n"Project-Id-Version: game\\n"\n"Language: {lang}\\n"\n'
          '"MIME-Version: 1.0\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
          '"Content-Transfer-Encoding: 8bit\\n"\n\n')


def entries(count, lang):
    for i in range(count):
        lines = []
        if i % 3 == 0:
            lines.append("#. Shown on screen %d of the quest log" % (i // 3))
        lines.append("#: src/quest%d.c:%d" % (i // 1000, i % 1000 + 1))
        flags = []
        if i % 7 == 0:
            flags.append("c-format")
        if lang and i % 20 == 7:
            flags.append("fuzzy")
        if flags:
            lines.append("#, " + ", ".join(flags))
        if i % 5 == 0:
            lines.append('msgctxt "Menu %d"' % (i // 50))
        source = "Quest %d: find the %s of the old tower" % (i, "%d keys" if i % 7 == 0 else "keys")
        lines.append('msgid "%s"' % source)
        if not lang or i % 20 == 3:
            lines.append('msgstr ""')
        else:
            lines.append('msgstr "[%s] %s"' % (lang, source))
        yield "\n".join(lines) + "\n\n"


def write(path, count, lang):
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEADER.format(lang=lang))
        for entry in entries(count, lang):
            out.write(entry)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "game.pot"), count, "")
    for lang in LANGUAGES:
        write(os.path.join(folder, lang + ".po"), count, lang)


if __name__ == "__main__":
    main()
