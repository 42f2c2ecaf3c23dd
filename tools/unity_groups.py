#!/usr/bin/env python3
"""Writes cmake/UnityGroups.cmake: which files of each area and each test
program the sanitized build compiles together as one translation unit.

A file spends much of its compile time parsing the program's headers and
generating the same template code as its neighbours (a test file most of it);
compiled in groups the test programs build in half the time, the areas in
four fifths. Two files go in one group only when they
compile together and when no name one of them declares for itself (a helper in
an unnamed namespace, a using-declaration, the names a using-directive brings
in) is a name the other spells: compiled together, such a name could quietly
take the other's call. The files of one program are packed in name order, each
into the latest open group it suits.

Run it after adding or renaming many files, or when a group stops
compiling, from a test build configured without the groups:
    cmake -S . -B build/groups -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORV_SANITIZE=ON \
      -DZORV_TESTS=ON -DZORV_FUZZERS=ON -DZORV_UNITY_GROUPS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build/groups
    tools/unity_groups.py build/groups
A file not in any group, a new one say, is compiled alone.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

GROUP_SIZE = 12   # files a group holds at most
TRIES = 99        # open groups a file may try, latest first (a name clash rules most out unread)
CHUNK = 72        # consecutive files packed apart, so that one program's packing runs in parallel


def object_of(entry):
    words = shlex.split(entry['command'])
    return words[words.index('-o') + 1]


def program_of(entry, top, build):
    """The area or test program a compile command belongs to and its folder, or None."""
    obj = os.path.relpath(os.path.join(entry['directory'], object_of(entry)), build)
    match = re.match(r'((?:src|platform|tests)(?:/[^/]+)*?)/CMakeFiles/([^/]+)\.dir/', obj)
    if not match or not entry['file'].startswith(top + '/') or re.match(r'(fuzz|bench)_', match.group(2)):
        return None
    return match.group(2), os.path.join(top, match.group(1))


def source_folder(build):
    """The source tree the build folder compiles; the groups are written into it."""
    for line in open(os.path.join(build, 'CMakeCache.txt')):
        if line.startswith('CMAKE_HOME_DIRECTORY:'):
            return line.split('=', 1)[1].strip()
    sys.exit('unity_groups: ' + build + ' is not a configured build folder')


def check_command(command):
    """The file's compile command turned into a syntax check of a group file."""
    words = shlex.split(command)
    words = [w for w in words if w != '/usr/bin/ccache' and not w.startswith('CCACHE_')]
    if words and words[0] == 'env':
        words = words[1:]
    out = words.index('-o')
    del words[out:out + 2]
    c = words.index('-c')
    del words[c:c + 2]
    return words + ['-fsyntax-only']


def compiles_together(command, directory, files):
    with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as unit:
        unit.write(''.join(f'#include "{f}"\n' for f in files))
    try:
        result = subprocess.run(command + [unit.name], cwd=directory, capture_output=True)
        return result.returncode == 0
    finally:
        os.unlink(unit.name)


def source_text(path):
    """The file's code without comments, strings and character literals."""
    text = open(path, encoding='utf-8', errors='replace').read()
    pattern = r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|' + r"'(?:\\.|[^'\\\n])*'"
    return re.sub(pattern, ' ', text, flags=re.S)


NAMESPACE_OPEN = re.compile(r'\bnamespace(\s+[\w:]+)?\s*\{')
DECLARED = [
    re.compile(r'^\s*using\s+(?!namespace\b)([\w:]+)::(\w+)\s*;'),          # using a::b;
    re.compile(r'^\s*using\s+(\w+)\s*='),                                  # using T = ...;
    re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)'),
    re.compile(r'^\s*#\s*define\s+(\w+)'),
]
FUNCTION_OR_VARIABLE = re.compile(r'(?<![\w:.>])(\w+)\s*(?:\(|\[|=|\{|;)')
USING_NAMESPACE = re.compile(r'^\s*using\s+namespace\s+([\w:]+)\s*;', re.M)
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'const', 'static', 'inline', 'constexpr',
            'operator', 'void', 'int', 'bool', 'char', 'double', 'auto', 'namespace', 'decltype'}


def file_names(path):
    """The names the file spells, and the names it declares at namespace scope, each with
    where it comes from: the file itself, or the namespace a using-declaration names."""
    text = source_text(path)
    # Names spelt unqualified: a qualified one cannot be taken by a neighbour's
    # declaration. A type the file declares itself, at any depth, hides one of
    # the same name from outside.
    spelt = set(re.findall(r'(?<![\w:.>])[A-Za-z_]\w*', text))
    spelt -= set(re.findall(r'\b(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)\s*[:{]', text))
    declared = {}
    depth = 0          # braces open below namespace scope
    scopes = []        # for each open brace: True when it opened a namespace
    parentheses = 0    # open at the start of the line: a macro's or a call's arguments go on
    for line in text.split('\n'):
        if depth == 0 and parentheses == 0 and not USING_NAMESPACE.match(line) and not NAMESPACE_OPEN.search(line):
            using = DECLARED[0].match(line)
            if using:
                declared[using.group(2)] = using.group(1) + '::' + using.group(2)
            else:
                for pattern in DECLARED[1:]:
                    m = pattern.match(line)
                    if m:
                        declared[m.group(1)] = path
                        break
                else:
                    m = FUNCTION_OR_VARIABLE.search(line)
                    if m and not m.group(1).isupper() and m.group(1) not in KEYWORDS and not line.lstrip().startswith('#'):
                        declared[m.group(1)] = path
        position = 0
        for brace in re.finditer(r'[{}]', line):
            if brace.group() == '{':
                opens_namespace = bool(NAMESPACE_OPEN.search(line[position:brace.end()]))
                scopes.append(opens_namespace)
                if not opens_namespace:
                    depth += 1
            elif scopes:
                if not scopes.pop():
                    depth -= 1
            position = brace.end()
        parentheses = max(0, parentheses + line.count('(') - line.count(')'))
    return spelt, declared, USING_NAMESPACE.findall(text)


def namespace_members(objects):
    """For each namespace, the names of its members the objects define or call."""
    members = {}
    for obj in objects:
        symbols = subprocess.run(['nm', '-C', obj], capture_output=True, text=True).stdout
        for m in re.finditer(r'(?<![\w:])(\w+)::(\w+)', symbols):
            members.setdefault(m.group(1), set()).add(m.group(2))
    return members


def names_of(entry, members):
    spelt, declared, directives = file_names(entry['file'])
    for namespace in directives:
        last = namespace.split('::')[-1]
        for name in members.get(last, ()):
            declared.setdefault(name, namespace + '::' + name)
    return spelt, declared


def clash(a, b):
    """Whether a name one file declares for itself is spelt by the other, meaning something else there."""
    (spelt_a, declared_a), (spelt_b, declared_b) = a, b
    return (any(declared_b.get(n) != origin for n, origin in declared_a.items() if n in spelt_b) or
            any(declared_a.get(n) != origin for n, origin in declared_b.items() if n in spelt_a))


def pack(command, directory, files, names):
    """First fit: each file joins the latest open group it suits."""
    groups = []
    for f in files:
        open_groups = [g for g in reversed(groups) if len(g) < GROUP_SIZE][:TRIES]
        home = next((g for g in open_groups
                     if not any(clash(names[f], names[o]) for o in g)
                     and compiles_together(command, directory, g + [f])), None)
        if home is None:
            groups.append([f])
        else:
            home.append(f)
    return groups


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: tools/unity_groups.py BUILD_DIR (a test build configured with -DZORV_UNITY_GROUPS=OFF)')
    top = source_folder(sys.argv[1])
    entries = json.load(open(os.path.join(sys.argv[1], 'compile_commands.json')))
    programs = {}
    for entry in entries:
        owner = program_of(entry, top, sys.argv[1])
        # A file with defines of its own (the books sources) compiles alone.
        if owner is None or '-DZORV_SOURCE_DIR' in entry['command']:
            continue
        programs.setdefault(owner, []).append(entry)
    if any('/Unity/' in e['file'] for e in entries):
        sys.exit('unity_groups: the build folder compiles groups already; configure it with -DZORV_UNITY_GROUPS=OFF')

    jobs = []
    names = {}
    for (name, folder), owned in sorted(programs.items()):
        owned.sort(key=lambda e: e['file'])
        objects = [os.path.join(e['directory'], object_of(e)) for e in owned]
        members = namespace_members(objects)
        for e in owned:
            names[e['file']] = names_of(e, members)
        command = check_command(owned[0]['command'])
        files = [e['file'] for e in owned]
        for start in range(0, len(files), CHUNK):
            jobs.append((name, folder, command, owned[0]['directory'], files[start:start + CHUNK]))

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        futures = {pool.submit(pack, command, directory, files, names): (name, folder, start)
                   for start, (name, folder, command, directory, files) in enumerate(jobs)}
        for future in concurrent.futures.as_completed(futures):
            name, folder, start = futures[future]
            results.setdefault((name, folder), []).append((start, future.result()))

    lines = ['# Written by tools/unity_groups.py: the files of each area and test program',
             '# the sanitized build compiles together. Run it again when a group stops',
             '# compiling.', '']
    for (name, folder), parts in sorted(results.items()):
        groups = [g for _, chunk in sorted(parts) for g in chunk if len(g) > 1]
        if not groups:
            continue
        lines.append(f'set(ZORV_GROUPS_{name}')
        for g in groups:
            lines.append('  "' + ' '.join(os.path.relpath(f, folder) for f in g) + '"')
        lines.append(')')
    with open(os.path.join(top, 'cmake', 'UnityGroups.cmake'), 'w') as out:
        out.write('\n'.join(lines) + '\n')
    total = sum(len(g) for parts in results.values() for _, chunk in parts for g in chunk)
    units = sum(len(chunk) for parts in results.values() for _, chunk in parts)
    print(f'unity_groups: {total} files in {units} translation units')


if __name__ == '__main__':
    main()
