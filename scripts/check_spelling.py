#!/usr/bin/env python3
"""Spelling of the Polish texts a user reads.

Gathers the program's own texts: the string literals of src/ and apps/
(program literals in the backquote notation, code-page-852 escapes or
UTF-8), the captions of the official-form layouts (data/forms, text="...")
and the lines of the text templates (data/text, "|" lines without their
{cells}).  A literal counts as Polish when it holds a Polish letter or when
more of its words are Polish only than English only (hunspell-en-us
tells them); every word of such a text that the
Polish dictionary (hunspell-pl) does not know, and that the list of
accepted words (scripts/spelling_accepted.txt: names of forms,
abbreviations) does not hold, is reported with the place it stands.

Words in capitals (abbreviations, table and field names), words with a
capital inside (code names) and words shorter than three letters are not
checked.  A directory on the command line is checked instead of the
project (the test of the check runs it on a small fixture).  Exit status 1 when a word is reported, 2 when the dictionary is
missing (scripts/install-deps.sh installs it).
"""

import argparse
import bisect
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The tree to check: the project's, or the one named on the command line.
_options = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
_options.add_argument('root', nargs='?', default=os.path.dirname(HERE), help='the tree to check (the project)')
ROOT = os.path.abspath(_options.parse_args().root)

# The backquote notation: base letter and backquote (x` is ż, z` is ź).
BACKQUOTE = {
    'a': 'ą', 'c': 'ć', 'e': 'ę', 'l': 'ł', 'n': 'ń', 'o': 'ó', 's': 'ś', 'x': 'ż', 'z': 'ź',
    'A': 'Ą', 'C': 'Ć', 'E': 'Ę', 'L': 'Ł', 'N': 'Ń', 'O': 'Ó', 'S': 'Ś', 'X': 'Ż', 'Z': 'Ź',
}
POLISH = 'ąćęłńóśźżĄĆĘŁŃÓŚŹŻ'
WORD = re.compile('[A-Za-z' + POLISH + ']+')


def from_backquote(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c in BACKQUOTE and i + 1 < len(text) and text[i + 1] == '`':
            out.append(BACKQUOTE[c])
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


ESCAPES = {'n': 10, 't': 9, 'r': 13, '0': 0, '\\': 92, '"': 34, "'": 39, 'a': 7, 'b': 8, 'f': 12, 'v': 11, '?': 63}


def literal_bytes(body):
    """The bytes of a C string literal's body (escapes resolved)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out.append(ord(c) & 0xFF)
            i += 1
            continue
        n = body[i + 1] if i + 1 < len(body) else ''
        if n == 'x':
            m = re.match(r'[0-9A-Fa-f]{1,2}', body[i + 2:])
            out.append(int(m.group(0), 16) if m else 0)
            i += 2 + (len(m.group(0)) if m else 0)
        elif n in '01234567' and re.match(r'[0-7]{1,3}', body[i + 1:]):
            m = re.match(r'[0-7]{1,3}', body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out.append(ESCAPES.get(n, ord(n) if n else 0))
            i += 2
    return out


def decode(raw):
    try:
        return raw.decode('utf-8')
    except UnicodeDecodeError:
        return raw.decode('cp852')


def strip_comments(code):
    """The code with its comments blanked, strings and characters kept."""
    out = []
    i = 0
    n = len(code)
    while i < n:
        c = code[i]
        if code.startswith('//', i):
            j = code.find('\n', i)
            i = n if j < 0 else j
            continue
        if code.startswith('/*', i):
            j = code.find('*/', i + 2)
            i = n if j < 0 else j + 2
            out.append(' ')
            continue
        if c in '"\'':
            j = i + 1
            while j < n and code[j] != c and code[j] != '\n':
                j += 2 if code[j] == '\\' else 1
            out.append(code[i:j + 1])
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


LITERAL = re.compile(r'(?<![A-Za-z0-9_\'])(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def source_texts(path):
    # Read byte for byte: a literal may hold UTF-8 or code-page-852 bytes.
    with open(path, encoding='latin-1') as f:
        code = f.read()
    code = strip_comments(code)
    code = re.sub(r'^[ \t]*#[ \t]*include[^\n]*', '', code, flags=re.M)
    # Raw strings are code (regular expressions, scripts), not messages.
    code = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', code)
    # Adjacent literals are one text ("ma\xC5\x82" "e").
    pieces = []
    for m in LITERAL.finditer(code):
        if pieces and code[pieces[-1][1]:m.start()].strip() == '':
            pieces[-1][1] = m.end()
            pieces[-1][2] += literal_bytes(m.group(1))
        else:
            pieces.append([m.start(), m.end(), literal_bytes(m.group(1))])
    for start, _, raw in pieces:
        yield code.count('\n', 0, start) + 1, from_backquote(decode(bytes(raw)))


def layout_texts(path):
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            for m in re.finditer(r'text="([^"]*)"', line):
                yield n, m.group(1)


def template_texts(path):
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            if line.startswith('|'):
                yield n, re.sub(r'\{[^}]*\}', ' ', line[1:])


# A chunk of a text that is a name in code, not a word: an identifier
# ("kav_alfa"), an assignment ("rek_mov="), a file name ("kasa.dbf"), a path.
CODE_CHUNK = re.compile(r'[_=\\/]|^[\w-]+\.[A-Za-z]{2,4}[,.:;)]*$|^\[?--')


QUOTED = re.compile(r'"[^"]*"|\'[^\']*\'')

# A printf conversion ("%lld", "%02d", "%-10s") is no word.
CONVERSION = re.compile(r'%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcs]')


def candidate_words(text):
    """The words to check, each with whether a full stop follows it (an
    abbreviation).  Quoted text is a name (a key, a directive), not a word."""
    words = []
    for chunk in CONVERSION.sub(' ', QUOTED.sub(' ', text)).split():
        if CODE_CHUNK.search(chunk):
            continue
        for m in WORD.finditer(chunk):
            w = m.group(0)
            if len(w) < 3 or w.isupper() or any(ch.isupper() for ch in w[1:]):
                continue
            words.append((w, chunk[m.end():m.end() + 1] == '.'))
    return words


def dictionary_stems(path='/usr/share/hunspell/pl_PL.dic'):
    """The dictionary's stems in lower case, sorted: an abbreviation is
    known when a stem begins with it ("ubezp." of "ubezpieczenie")."""
    with open(path, encoding='iso8859-2') as f:
        next(f)
        return sorted({line.split('/', 1)[0].strip().lower() for line in f})


def abbreviation_known(stems, word):
    w = word.lower()
    i = bisect.bisect_left(stems, w)
    return i < len(stems) and stems[i].startswith(w)


def gather():
    texts = []  # (place, text)
    for top in ('src', 'apps'):
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    p = os.path.join(d, name)
                    for line, text in source_texts(p):
                        texts.append((f'{os.path.relpath(p, ROOT)}:{line}', text))
    for sub, reader in (('forms', layout_texts), ('text', template_texts)):
        d = os.path.join(ROOT, 'data', sub)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            if name.endswith('.txt'):
                p = os.path.join(d, name)
                for line, text in reader(p):
                    texts.append((f'{os.path.relpath(p, ROOT)}:{line}', text))
    return texts


def dictionary_misses(words, language='pl_PL'):
    try:
        r = subprocess.run(['hunspell', '-d', language, '-i', 'utf-8', '-l'], input='\n'.join(words) + '\n',
                           capture_output=True, text=True, encoding='utf-8', check=False)
    except FileNotFoundError:
        return None
    if r.returncode != 0 or 'Can\'t open affix or dictionary' in r.stderr:
        return None
    return set(r.stdout.split())


def main():
    accepted = set()
    with open(os.path.join(HERE, 'spelling_accepted.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                accepted.add(line.lower())
    texts = gather()
    words = sorted({w for _, t in texts for w, _ in candidate_words(t)})
    misses = dictionary_misses(words)
    english_misses = dictionary_misses(words, 'en_US')
    if misses is None or english_misses is None:
        print('check_spelling: no dictionary (hunspell, hunspell-pl, hunspell-en-us); run scripts/install-deps.sh')
        return 2
    stems = dictionary_stems()
    reported = []
    for place, text in texts:
        found = candidate_words(text)
        if not found:
            continue
        words = [w for w, _ in found]
        # Polish: more words only Polish than only English (the English
        # texts are the program's internal ones), or a Polish letter and no
        # English word.
        only_polish = sum(w not in misses and w in english_misses for w in words)
        only_english = sum(w in misses and w not in english_misses for w in words)
        polish = only_polish > only_english or (only_english == 0 and any(ch in POLISH for ch in text))
        if not polish:
            continue
        bad = [w for w, abbreviated in found
               if w in misses and w.lower() not in accepted and not (abbreviated and abbreviation_known(stems, w))]
        if bad:
            reported.append(f'{place}: {", ".join(bad)}  <- "{text.strip()}"')
    for r in reported:
        print(r)
    if reported:
        print(f'check_spelling: {len(reported)} texts with words the Polish dictionary does not know '
              '(mend them, or add a name or abbreviation to scripts/spelling_accepted.txt)')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
