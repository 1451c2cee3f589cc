#!/usr/bin/env python3
"""Checks that the packages scripts/velmora installs are all that building the program needs.

Configures the program alone (no tests, no benchmarks) in BUILD_FOLDER, then maps what the
build found to the Debian packages that hold it:
- the CMake package folders and programs of its cache (every absolute path it holds),
- the pkg-config modules (the libraries FindPkgConfig found, also in the cache),
- every library the link commands of the program and its modules name.
Each such package must be in one of the LISTs (by default scripts/deps/program.txt) or be
pulled in by the dependencies of one there. Prints every package that is not, with a file
that needs it, and exits with 1.

Usage: check-program-deps.py SOURCE BUILD_FOLDER [LIST...]
"""
import glob
import os
import re
import subprocess
import sys


def read_list(path):
    names = set()
    with open(path) as f:
        for line in f:
            name = line.split('#', 1)[0].strip()
            if name:
                names.add(name.rstrip('?'))
    return names


def configure(source, build):
    subprocess.run(['cmake', '-S', source, '-B', build, '-G', 'Ninja',
                    '-DCMAKE_BUILD_TYPE=Release', '-DVELMORA_BUILD_TESTS=OFF',
                    '-DVELMORA_BUILD_BENCH=OFF'],
                   check=True, stdout=subprocess.DEVNULL)


def cache_paths(build):
    """What the cache says the build uses: the package folders that find_package took (by
    their config files), the libraries of the pkg-config modules, and the programs it runs
    (compilers, generators, the build tool). Libraries a find module only probed for
    (such as the optional parts of OpenGL) are left to the link command."""
    paths = set()
    entry = re.compile(r'^([^#/][^:=]*):(PATH|FILEPATH|STRING|INTERNAL)=(.*)$')
    used = re.compile(r'(_DIR|_EXECUTABLE|^CMAKE_[A-Z]*_COMPILER(_LAUNCHER)?|^CMAKE_MAKE_PROGRAM)$'
                      r'|^pkgcfg_lib_')
    with open(os.path.join(build, 'CMakeCache.txt')) as f:
        for line in f:
            m = entry.match(line.rstrip('\n'))
            if not m:
                continue
            name, kind, value = m.groups()
            if not used.search(name):
                continue
            for part in value.split(';'):
                if not part.startswith('/usr/') and not part.startswith('/bin/'):
                    continue
                if os.path.isdir(part):
                    if name.endswith('_DIR'):
                        paths.update(glob.glob(os.path.join(part, '*[Cc]onfig.cmake')))
                elif os.path.exists(part):
                    paths.add(part)
    return paths


def linked_paths(build):
    """The libraries of the link commands of the program and of the modules it loads (which
    it builds): named by path or by -l."""
    out = subprocess.run(['ninja', '-C', build, '-t', 'commands', 'velmora'], check=True,
                         capture_output=True, text=True).stdout
    link = [c for c in out.splitlines()
            if ' -o bin/velmora' in c or re.search(r' -o bin/libvelmora-[^ ]*\.so', c)]
    paths = set()
    search = ['/usr/lib/x86_64-linux-gnu', '/usr/lib', '/lib/x86_64-linux-gnu']
    multiarch = subprocess.run(['gcc', '-print-multiarch'], capture_output=True,
                               text=True).stdout.strip()
    if multiarch:
        search.insert(0, '/usr/lib/' + multiarch)
    for command in link:
        for word in command.split():
            if word.startswith('/usr/') and os.path.isfile(word):
                paths.add(word)
            elif word.startswith('-l') and len(word) > 2:
                for folder in search:
                    for suffix in ('.so', '.a'):
                        candidate = os.path.join(folder, 'lib' + word[2:] + suffix)
                        if os.path.exists(candidate):
                            paths.add(candidate)
                            break
                    else:
                        continue
                    break
    return paths


def owners(paths):
    """path -> owning package, for the paths some package holds (from dpkg's file lists)."""
    wanted = {}
    for path in paths:
        for form in {path, os.path.realpath(path)}:
            wanted[form] = path
            # Merged /usr: a package may list the path without /usr.
            wanted[re.sub(r'^/usr(/lib|/bin|/sbin)', r'\1', form)] = path
    result = {}
    for listing in glob.glob('/var/lib/dpkg/info/*.list'):
        package = os.path.basename(listing)[:-5].split(':')[0]
        with open(listing, errors='replace') as f:
            for line in f:
                path = wanted.get(line.rstrip('\n'))
                if path and path not in result:
                    result[path] = package
    return result


def installed_relations():
    """package -> list of dependency groups (alternatives), and virtual name -> providers."""
    out = subprocess.run(['dpkg-query', '-W', '-f',
                          '${Package}\t${Status}\t${Pre-Depends}\t${Depends}\t${Provides}\n'],
                         check=True, capture_output=True, text=True).stdout
    depends = {}
    provides = {}

    def names(field):
        groups = []
        for group in field.split(','):
            alternatives = [re.sub(r'[\s(].*$', '', a.strip()).split(':')[0]
                            for a in group.split('|') if a.strip()]
            if alternatives:
                groups.append(alternatives)
        return groups

    for line in out.splitlines():
        parts = line.split('\t')
        if len(parts) < 5 or 'ok installed' not in parts[1]:
            continue
        package = parts[0]
        depends[package] = names(parts[2]) + names(parts[3])
        for group in names(parts[4]):
            provides.setdefault(group[0], []).append(package)
    return depends, provides


def closure(roots, depends, provides):
    """What installing the roots pulls in: of alternatives, the first that is installed."""
    seen = set()
    todo = list(roots)
    while todo:
        name = todo.pop()
        candidates = [name] if name in depends else provides.get(name, [])
        for package in candidates[:1]:
            if package in seen:
                continue
            seen.add(package)
            for group in depends.get(package, []):
                chosen = next((a for a in group if a in depends or a in provides), group[0])
                todo.append(chosen)
    return seen


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, build = sys.argv[1], sys.argv[2]
    lists = sys.argv[3:] or [os.path.join(source, 'scripts', 'deps', 'program.txt')]
    configure(source, build)
    wanted = set()
    for path in lists:
        wanted |= read_list(path)
    depends, provides = installed_relations()
    pulled = closure(wanted, depends, provides)
    found = owners(cache_paths(build) | linked_paths(build))
    missing = {}
    for path, package in found.items():
        if package not in pulled:
            missing.setdefault(package, path)
    for package, path in sorted(missing.items()):
        print('check-program-deps: %s (it holds %s) is in no list that scripts/velmora '
              'installs: add it to scripts/deps/program.txt' % (package, path))
    if not found:
        print('check-program-deps: the build found nothing that a package holds', file=sys.stderr)
        return 1
    if not missing:
        print('check-program-deps: %d packages found, all installed by %s'
              % (len(set(found.values())), ', '.join(os.path.basename(p) for p in lists)))
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
