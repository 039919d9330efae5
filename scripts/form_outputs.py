#!/usr/bin/env python3
"""Every form output on the demo data set, kept for a byte-for-byte compare.

Runs every row of every form's edition table (as the build's tool
edition_rows prints them, with the years each is filed for) headless from
the program's menu (the quick entry of the main menu, so the menu's order
does not matter), each on a fresh demo data set, and keeps what the run
wrote: every e-declaration (XML) as written, the text of every
official-form PDF (pdftotext -layout), every text print as written and
DANE_WE.DBF after a PIT-40 run (its header's date of last update
blanked).  The screens of
the runs go to screens/ and are not compared.

    python3 scripts/form_outputs.py run DIR             outputs into DIR
    python3 scripts/form_outputs.py compare DIR         a fresh run against DIR
    python3 scripts/form_outputs.py compare DIR1 DIR2   two kept runs
    python3 scripts/form_outputs.py list                the runs by name
    python3 scripts/form_outputs.py discover            the keys of the runs

Options: --build BUILD_DIR (default build), --only NAME (repeatable, a
prefix of the run names: pit4 takes the PIT-4R's runs too, the PIT-4's
alone are --only pit4_ --only pit4dw; compare then looks at their files
alone), --keep (leave the data sets in
DIR/work), --no-build (use the programs as built), --force (discover anew the keys
that are kept already), --variant (the runs on the variant data set in
place of the demo's), --with-supplement (each data set, the demo's or the
variant's, with the firm's sample supplement installed into it before the
run: make_supplement --demo and zelvin, MAIN of every enterprise with a
field EMAIL more; its outputs are to be those of the data set without it).
compare exits 1 on a difference.

The variant (form_outputs_data --variant) has the plants' names in two
lines, the first enterprise a natural person's business and two more
taxpayers abroad.  A natural-person payer leaves the company's long name
unmade, so every form runs on it twice: NAME with the natural-person
payer, NAME_company on the same data set with the enterprise a company
(form_outputs_data --variant-company).  Its keys are kept apart, in
tools/form_outputs/keys_variant/, as its runs may ask other questions.
"""

import argparse
import filecmp
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

EDEKL = ['pl_edekl=3', 'pl_edkat="C:\\EDEKLAR"']
# The PIT-40 writes its difference into DANE_WE only with an item chosen,
# and computes a tax only with a table.
PIT40 = EDEKL + ['pl_roznica="40"', 'pl_tabela="SKALA2022"']
KEYS_DIRS = {False: os.path.join(ROOT, 'tools', 'form_outputs', 'keys'),
             True: os.path.join(ROOT, 'tools', 'form_outputs', 'keys_variant')}
# Back in the main menu after the run: leave the program.
LEAVE = ' SNAP ESC "T"'


# The runs are made from the edition rows the build's edition_rows prints
# (every row of every form's table, with the income years it is filed
# for): two per row, NAME_org (the official form, the menu's call
# RUN(.T.)) and NAME_txt (text print and e-declaration, RUN(.F.)), NAME
# the row's run in lower case with "_" before its number (PIT8AR03:
# pit8ar_03).  Each run has its saved parameters, the menu call, the
# income year typed and the data tool's variant options.  The keys of
# each run are kept in tools/form_outputs/keys/NAME.keys (keys_variant/
# for the variant), made by `discover` from the answers below; a run that
# asks more than its keys answer ends with the key script run out and is
# reported.  The algorithm rows count their years from the working date,
# so the year typed is the one the amounts come from: 2022 on the demo.
# An edition filed only for other years runs on the demo's payroll with
# its dates moved to the first of its years (the archive closed in its
# December, the working date in the January after it).
DEMO_YEAR = 2022
# The forms whose runs need more than the e-declarations' parameters.
FORM_PARAMS = {'PIT-40': PIT40, 'PIT-8C': PIT40}
# The proof of payment is an official form only, as the menu calls it.
FORM_OUTPUTS = {'PIT-4 DW': ('org',)}
OUTPUT_ARGUMENT = {'org': '.T.', 'txt': '.F.'}


def edition_rows(build_dir):
    """Every edition row: (form, edition, run, first year, last year)."""
    tool = os.path.join(build_dir, 'tools', 'edition_rows', 'edition_rows')
    out = subprocess.run([tool], check=True, stdout=subprocess.PIPE, text=True).stdout
    rows = []
    for line in out.splitlines():
        form, number, run_name, first, last = line.split('\t')
        rows.append((form, int(number), run_name, int(first), int(last)))
    return rows


def year_of(first, last):
    """The income year a row runs on: the demo's where the edition is filed
    for it (or its years are not known), else the first it is filed for (a
    later one may be the next edition's too: the PIT-11 25's 2020 is 26's)."""
    if first == 0 or (first <= DEMO_YEAR and (last == 0 or last >= DEMO_YEAR)):
        return DEMO_YEAR
    return first


def run_name(run):
    """PIT4R_05: pit4r_05; PIT8AR03: pit8ar_03."""
    return re.sub(r'_?(\d+)$', r'_\1', run.lower())


def _demo_runs(rows):
    out = []
    for form, _, run, first, last in rows:
        for output in FORM_OUTPUTS.get(form, ('org', 'txt')):
            out.append(('%s_%s' % (run_name(run), output), FORM_PARAMS.get(form, EDEKL),
                        '%s(%s)' % (run, OUTPUT_ARGUMENT[output]), year_of(first, last)))
    return out


def runs_of(rows, variant):
    if not variant:
        return [run + ([],) for run in _demo_runs(rows)]
    out = []
    for name, params, call, year in _demo_runs(rows):
        out.append((name, params, call, year, ['--variant']))
        out.append((name + '_company', params, call, year, ['--variant-company']))
    return out


def data_options(year, variant):
    """The data tool's options: the variant's, and the archived year of a
    run whose year is not the demo's."""
    return variant + ([] if year == DEMO_YEAR else ['--archived-year', str(year)])


# The answers `discover` gives, by what the screen asks: the first rule
# whose text is on the screen gives the keys ({year}: the run's year).
# Every question not named takes its default (Enter), every message is
# closed with Enter.
ANSWERS = [
    ('Rok uzyskania dochodów', '"{year}"'),
    ('Wybierz urządzenie wydruku', 'RIGHT ENTER'),        # the disk file
    ('Czy same E-deklaracje bez wydruku', '"N"'),          # both outputs
    ('Czy przerwać', '"N"'),
    # The dismissed left out, as every run's outputs were kept: a payer's
    # declaration offers "Tak" first.
    ('Czy uwzględniać pracowników zwolnionych', '"N"'),
    # The PIT-4's months: the one after the working month (January 2023 on
    # the demo and the variant) is December 2022, settled from its archive.
    ('Wybierz miesiąc', 'DOWN ENTER'),
    # The PIT-2 offers the computer's date: a fixed one (the demo's working
    # date) keeps its outputs the same from day to day.  Typed whole, the
    # date leaves its window by itself.
    ('Data wypełnienia deklaracji', '"20012023"'),
]


def quick(call):
    """The keys that start a menu call through the quick entry."""
    return '"%s" ENTER' % call


def keys_of(keys_dir, name):
    path = os.path.join(keys_dir, name + '.keys')
    if not os.path.exists(path):
        return None
    return open(path).read().strip()


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


PROGRAMS = ('vevevez', 'form_outputs_data', 'edition_rows')
# What --with-supplement builds besides.
INSTALLER = ('make_supplement', 'zelvin')


def build(build_dir, targets=PROGRAMS):
    if not os.path.exists(os.path.join(build_dir, 'CMakeCache.txt')):
        run(['cmake', '-S', ROOT, '-B', build_dir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo'],
            stdout=subprocess.DEVNULL)
    run(['cmake', '--build', build_dir, '-j4', '--target'] + list(targets), stdout=subprocess.DEVNULL)


def snapshot(root):
    out = {}
    for d, _, files in os.walk(root):
        for f in files:
            p = os.path.join(d, f)
            with open(p, 'rb') as fh:
                out[os.path.relpath(p, root)] = hashlib.sha1(fh.read()).hexdigest()
    return out


def keep(src, rel, outdir):
    """Keeps one written file under outdir in its comparable form."""
    low = rel.lower()
    dest = os.path.join(outdir, rel)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    if low.endswith('.pdf'):
        run(['pdftotext', '-layout', src, dest + '.txt'])
    elif low.endswith('.dbf'):
        data = bytearray(open(src, 'rb').read())
        if len(data) >= 4:
            data[1:4] = b'\0\0\0'  # the date of the last update
        open(dest, 'wb').write(bytes(data))
    else:
        shutil.copyfile(src, dest)


# Files a run may touch that are no output of a form.
IGNORED_SUFFIXES = ('.ntx', '.plt', '.tmp', '.lck', '.dbt')


def is_output(rel):
    low = rel.lower()
    if low.endswith(IGNORED_SUFFIXES):
        return False
    if low.endswith('.dbf'):
        return os.path.basename(low) == 'dane_we.dbf'
    return low.endswith(('.xml', '.pdf', '.prn', '.txt'))


def tools(args):
    """The program, the data tool and, with --with-supplement, the
    supplement tool and the installer (else None)."""
    build_dir = os.path.abspath(args.build)
    if not args.no_build:
        build(build_dir, PROGRAMS + (INSTALLER if args.with_supplement else ()))
    installer = None
    if args.with_supplement:
        installer = (os.path.join(build_dir, 'tools', 'make_supplement', 'make_supplement'),
                     os.path.join(build_dir, 'apps', 'zelvin', 'zelvin'))
    return (os.path.join(build_dir, 'apps', 'vevevez', 'vevevez'),
            os.path.join(build_dir, 'tools', 'form_outputs', 'form_outputs_data'), installer)


def install_supplement(installer, wdir, root):
    """The firm's sample supplement (make_supplement --demo) installed into
    the data set at root with the supplement build, as README shows; an
    installation that does not end in the script's success stops the
    compare."""
    tool, zelvin = installer
    run([tool, '--demo', root], stdout=subprocess.DEVNULL)
    keyfile = os.path.join(wdir, 'zelvin_keys.txt')
    screenfile = os.path.join(wdir, 'zelvin_screen.txt')
    with open(keyfile, 'w') as fh:
        fh.write('SNAP ENTER\n')  # the script's closing message, seen
    status = subprocess.run([zelvin, '--root', root, '--keys', keyfile, '--screen', screenfile, '-katalog',
                             'C:\\VOVOR'], cwd=os.path.join(root, 'SUPP')).returncode
    screen = open(screenfile, encoding='utf-8', errors='replace').read() if os.path.exists(screenfile) else ''
    if status != 0 or 'Instalacja zakonczona pomyslnie.' not in screen:
        raise SystemExit('the supplement was not installed into %s (status %d):\n%s' % (root, status, screen))


def run_program(programs, wdir, params, keys, year=DEMO_YEAR, variant=()):
    """The program on a fresh demo data set (its archive closing with the
    run's year; the variant's options given) in wdir with the key script;
    its exit status and its screen file's text."""
    program, data_tool, installer = programs
    shutil.rmtree(wdir, ignore_errors=True)
    os.makedirs(wdir)
    root = os.path.join(wdir, 'root')
    run([data_tool] + data_options(year, list(variant)) + [root] + params)
    if installer:
        install_supplement(installer, wdir, root)
    keyfile = os.path.join(wdir, 'keys.txt')
    screenfile = os.path.join(wdir, 'screen.txt')
    with open(keyfile, 'w') as fh:
        fh.write(keys + '\n')
    env = dict(os.environ)
    env.pop('TORVELA_SOURCE_DIR', None)
    status = subprocess.run(['timeout', '300', program, '--root', root, '--keys', keyfile,
                             '--screen', screenfile], env=env).returncode
    screen = open(screenfile, encoding='utf-8', errors='replace').read() if os.path.exists(screenfile) else ''
    return status, screen


def selected(args):
    """The runs asked for, of the rows the build's edition_rows prints (built
    by tools() before)."""
    runs = runs_of(edition_rows(os.path.abspath(args.build)), args.variant)
    return [r for r in runs if not args.only or any(r[0].startswith(o) for o in args.only)]


def do_run(args, outdir):
    programs = tools(args)
    os.makedirs(outdir, exist_ok=True)
    work = os.path.join(outdir, 'work') if args.keep else tempfile.mkdtemp(prefix='form_outputs_')
    failures = []
    try:
        for name, params, call, year, variant in selected(args):
            keys = keys_of(KEYS_DIRS[args.variant], name)
            if keys is None:
                failures.append('%s: no keys (run discover)' % name)
                continue
            wdir = os.path.join(work, name)
            root = os.path.join(wdir, 'root')
            # The files as the data set is made, to tell what the run wrote.
            status, screen = run_program(programs, wdir, params, '', year, variant)
            before = snapshot(root)
            status, screen = run_program(programs, wdir, params, keys + LEAVE, year, variant)
            os.makedirs(os.path.join(outdir, 'screens'), exist_ok=True)
            with open(os.path.join(outdir, 'screens', name + '.txt'), 'w') as fh:
                fh.write(screen)
            if status != 0:
                failures.append('%s: the program ended with status %d (see screens/%s.txt)' % (name, status, name))
            after = snapshot(root)
            count = 0
            for rel in sorted(after):
                if before.get(rel) == after[rel] or not is_output(rel):
                    continue
                keep(os.path.join(root, rel), rel, os.path.join(outdir, 'outputs', name))
                count += 1
            print('%-24s %3d files%s' % (name, count, '' if status == 0 else '  status %d' % status))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


def last_screen(screen):
    """The screen at the point the key script ran out (25 rows)."""
    at = screen.rfind('=== KEYS RAN OUT ===')
    if at < 0:
        return None
    return screen[at:].split('\n')[1:26]


def answer(rows, year):
    text = '\n'.join(rows[1:24])
    for needle, keys in ANSWERS:
        if needle in text:
            return keys.format(year=year), needle
    return 'ENTER', None


def discover(args):
    """Makes the key script of each run from ANSWERS: runs the program again
    and again, each time one answer further, until the run is back in the
    menu."""
    programs = tools(args)
    keys_dir = KEYS_DIRS[args.variant]
    os.makedirs(keys_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix='form_outputs_discover_')
    try:
        for name, params, call, year, variant in selected(args):
            if keys_of(keys_dir, name) is not None and not args.force:
                continue
            # The main menu as the program shows it before any call.
            _, screen = run_program(programs, os.path.join(work, name), params, '', year, variant)
            menu = last_screen(screen)
            keys = [quick(call)]
            for step in range(600):
                status, screen = run_program(programs, os.path.join(work, name), params, ' '.join(keys), year, variant)
                rows = last_screen(screen)
                if rows is None:
                    # Once more: a run cut off by its keys has been seen to
                    # fail on its way out now and then.
                    status, screen = run_program(programs, os.path.join(work, name), params, ' '.join(keys), year,
                                                 variant)
                    rows = last_screen(screen)
                if rows is None:
                    print('%s: the program ended by itself (status %d); keys in %s.failed' % (name, status, name),
                          file=sys.stderr)
                    with open(os.path.join(keys_dir, name + '.failed'), 'w') as fh:
                        fh.write(' '.join(keys) + '\n')
                    return 1
                if len(keys) > 1 and rows == menu:
                    break
                k, rule = answer(rows, year)
                if args.verbose:
                    shown = [r.strip() for r in rows[3:22] if 'Veltroso' not in r and 'Torvela' not in r and r.strip()]
                    print('  %-8s %s' % (k, rule or ' / '.join(shown[:6])))
                keys.append(k)
            else:
                print('%s: no way back to the menu in 600 answers' % name, file=sys.stderr)
                return 1
            with open(os.path.join(keys_dir, name + '.keys'), 'w') as fh:
                fh.write(' '.join(keys) + '\n')
            print('%-24s %3d answers' % (name, len(keys) - 1))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def compare(a, b, runs=None):
    """Compares the outputs kept in a and b: of the runs named in `runs`
    alone where it is given (--only), so that the others a kept run holds
    are not told as missing."""
    da, db = os.path.join(a, 'outputs'), os.path.join(b, 'outputs')
    fa, fb = set(), set()
    for base, acc in ((da, fa), (db, fb)):
        for d, _, files in os.walk(base):
            for f in files:
                rel = os.path.relpath(os.path.join(d, f), base)
                if runs is None or rel.split(os.sep)[0] in runs:
                    acc.add(rel)
    differ = False
    for rel in sorted(fa | fb):
        if rel not in fb:
            print('only in %s: %s' % (a, rel))
            differ = True
        elif rel not in fa:
            print('only in %s: %s' % (b, rel))
            differ = True
        elif not filecmp.cmp(os.path.join(da, rel), os.path.join(db, rel), shallow=False):
            print('differs: %s' % rel)
            subprocess.run(['diff', '-a', '-u', os.path.join(da, rel), os.path.join(db, rel)],
                           stdout=sys.stdout)
            differ = True
    print('%d files compared: %s' % (len(fa | fb), 'differences found' if differ else 'all the same'))
    return 1 if differ else 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('mode', choices=['run', 'compare', 'list', 'discover'])
    p.add_argument('dirs', nargs='*')
    p.add_argument('--build', default=os.path.join(ROOT, 'build'))
    p.add_argument('--only', action='append', default=[])
    p.add_argument('--keep', action='store_true')
    p.add_argument('--no-build', action='store_true')
    p.add_argument('--verbose', action='store_true')
    p.add_argument('--force', action='store_true', help='discover keys that are kept already')
    p.add_argument('--variant', action='store_true',
                   help='the runs on the variant data set (form_outputs_data --variant and --variant-company)')
    p.add_argument('--with-supplement', action='store_true',
                   help='each data set with the sample supplement (make_supplement --demo) installed by zelvin')
    # Options before or after the directories alike ("compare --variant DIR").
    args = p.parse_intermixed_args()
    if args.mode == 'list':
        if not args.no_build:
            build(os.path.abspath(args.build), ['edition_rows'])
        for run_ in selected(args):
            print(run_[0])
        return 0
    if args.mode == 'discover':
        return discover(args)
    if args.mode == 'run':
        if len(args.dirs) != 1:
            p.error('run takes one directory')
        return do_run(args, os.path.abspath(args.dirs[0]))
    runs = {run_[0] for run_ in selected(args)} if args.only else None
    if len(args.dirs) == 2:
        return compare(args.dirs[0], args.dirs[1], runs)
    if len(args.dirs) != 1:
        p.error('compare takes one or two directories')
    fresh = tempfile.mkdtemp(prefix='form_outputs_now_')
    status = do_run(args, fresh)
    result = compare(args.dirs[0], fresh, runs)
    print('this run kept in %s' % fresh)
    return max(status, result)


if __name__ == '__main__':
    sys.exit(main())
