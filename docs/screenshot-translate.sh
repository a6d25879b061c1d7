#!/bin/bash
# Retakes docs/translate.png: the view of the German translation of
# data/strings.zes, two of whose texts need review since their Russian
# reference changed, one is missing and two are approved; the pane shows the
# change of the reference and the problems of what is being typed.
# Needs xvfb-run, openbox, xdotool and ImageMagick:
#   xvfb-run -a -s "-screen 0 1400x1000x24" docs/screenshot-translate.sh build
set -e
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/.."
work=$(mktemp -d)
python3 - "$work/strings.zes" <<'PY'
import re, sys
s = open('data/strings.zes', encoding='utf-8').read().replace('<project>', '<project format="2">', 1)
def child(key, text, old=None, new=None):
    global s
    line = re.search(r'  <s key="%s"[^\n]*/>' % key, s).group(0)
    changed = line.replace('ru="%s"' % old, 'ru="%s"' % new) if old else line
    s = s.replace(line, changed[:-2] + '>\n   %s\n  </s>' % text)
child('menu_continue', '<text language="de" state="needs-review" source="Продолжить"/>', 'Продолжить', 'Продолжить игру')
child('menu_load', '<text language="de" state="needs-review" source="Загрузить"/>', 'Загрузить', 'Загрузить сохранение')
child('menu_new_game', '<text language="de" state="approved"/>')
child('menu_quit', '<text language="de" state="approved"/>')
s = re.sub(r'(<s key="menu_settings"[^\n]*?)de="Einstellungen"', r'\1de=""', s)
open(sys.argv[1], 'w', encoding='utf-8').write(s)
PY
openbox >/dev/null 2>&1 &
wm=$!
"$build/src/l10n-editor" "$work/strings.zes" &
editor=$!
trap 'kill $editor; kill $wm 2>/dev/null; rm -rf "$work"' EXIT
window=$(xdotool search --sync --name "strings.zes" | head -1)
xdotool windowsize "$window" 1400 900
xdotool windowmove "$window" 0 0
sleep 1
xdotool mousemove 30 47 click 1             # open "Меню"
sleep 0.5
xdotool mousemove 124 65 click 1            # "Главное меню"
sleep 0.5
xdotool mousemove 1098 34 click 1           # the find bar's "все языки"
sleep 0.5
xdotool key Down Down Return                # "перевод на de"
sleep 0.5
xdotool mousemove 842 591 mousedown 1 mousemove 842 450 mousemove 842 330 mouseup 1
sleep 0.3
xdotool mousemove 1080 133 click 1          # menu_load, in review
sleep 0.3
xdotool mousemove 900 770 click 1           # the pane's German field
xdotool key ctrl+a
xdotool type --delay 40 "Spielstand laden "
sleep 1
import -window root -crop 1400x900+0+0 +repage docs/translate.png
