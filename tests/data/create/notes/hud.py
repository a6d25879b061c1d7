from gettext import gettext as _

def greet(name):
    return _("Hello, {name}!").format(name=name)
