#!/usr/bin/env python3
"""Writes the inputs whose cost grew faster than their size before: very many
languages, very many attributes on one string.

  make_wide_inputs.py DIR

  DIR/wide.zes     100 strings x 10,000 languages (11 MB)
  DIR/attrs.zes    one string with 200,000 attributes (2.3 MB)
  DIR/langs.xml    a game XML naming 100,000 languages (2.6 MB)
  DIR/sparse.xml   a game XML of 20,000 languages and 2,000 strings without texts (0.5 MB)
"""
import os
import sys


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    langs = ['l%05d' % i for i in range(10000)]
    with open(os.path.join(out, 'wide.zes'), 'w') as f:
        f.write('<project>\n <settings>\n  <languages>\n')
        f.writelines('   <language name="%s"/>\n' % code for code in langs)
        f.write('  </languages>\n </settings>\n <groups>\n  <group id="0" name="g"/>\n </groups>\n <strings>\n')
        for s in range(100):
            f.write('  <s key="k%d" group="0" comment=""' % s + ''.join(' %s="t"' % code for code in langs) + '/>\n')
        f.write(' </strings>\n</project>\n')
    with open(os.path.join(out, 'attrs.zes'), 'w') as f:
        f.write('<project>\n <settings>\n  <languages>\n   <language name="en"/>\n  </languages>\n </settings>\n'
                ' <groups>\n  <group id="0" name="g"/>\n </groups>\n <strings>\n')
        f.write('  <s key="k" group="0" comment=""' + ''.join(' a%d="t"' % i for i in range(200000)) + '/>\n')
        f.write(' </strings>\n</project>\n')
    with open(os.path.join(out, 'langs.xml'), 'w') as f:
        f.write('<localization><languages>' + ''.join('<language name="l%06d"/>' % i for i in range(100000))
                + '</languages><strings><s key="a"/></strings></localization>')
    with open(os.path.join(out, 'sparse.xml'), 'w') as f:
        f.write('<localization><languages>' + ''.join('<language name="l%05d"/>' % i for i in range(20000))
                + '</languages><strings>' + ''.join('<s key="k%d"/>' % i for i in range(2000))
                + '</strings></localization>')


if __name__ == '__main__':
    main()
