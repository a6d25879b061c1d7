# Writes two-files.xlf and states.xlf of this folder with Translate Toolkit:
#   cd tests/data/xliffpo/xliff && /usr/bin/python3 make-fixtures.py
from translate.storage import xliff

def package(path, files, language_of):
    store = xliff.xlifffile(sourcelanguage="ru")
    for original, units in files:
        for key, source, target in units:
            unit = store.addsourceunit(source, original, createifmissing=True)
            unit.setid(key)
            unit.settarget(target)
            unit.marktranslated()
    for node in store.document.getroot().iterchildren(store.namespaced("file")):
        node.set("target-language", language_of[node.get("original")])
    with open(path, "wb") as out:
        store.serialize(out)

package("two-files.xlf",
        [("menu", [("title", "Игра", "Game"), ("menu start", "Начать\nигру", "Start\ngame")]),
         ("quests", [("1st", "\ttab\t", "First"), ("title", "Игра", "Play")]),
         ("menu-de", [("menu start", "Начать\nигру", "Spiel starten")])],
        {"menu": "en", "quests": "en", "menu-de": "de"})

def states(path):
    store = xliff.xlifffile(sourcelanguage="ru", targetlanguage="en")
    for state, number in xliff.xliffunit.statemap.items():
        unit = store.addsourceunit("Игра", "states", createifmissing=True)
        unit.setid(state)
        unit.settarget(state.capitalize())
        unit.set_state_n(number)
    unit = store.addsourceunit("Игра", "states")
    unit.setid("no-state")
    unit.settarget("Plain")
    for target in unit.xmlelement.iterchildren(store.namespaced("target")):
        del target.attrib["state"]
    unit = store.addsourceunit("Игра", "states")
    unit.setid("translate-no")
    unit.settarget("Kept")
    unit.xmlelement.set("translate", "no")
    group = store.creategroup("states")
    group.set("translate", "no")
    unit = store.addsourceunit("Игра", "states")
    unit.setid("in-a-group")
    unit.settarget("Kept too")
    unit.marktranslated()
    group.append(unit.xmlelement)
    with open(path, "wb") as out:
        store.serialize(out)

states("states.xlf")
