#!/usr/bin/env python3
"""scripts/apt-source-entries on a small machine of its own: both kinds of apt source file, a
disabled entry, an inline key, another vendor's suite, and the file it writes itself."""
import os
import subprocess
import sys
import tempfile

script = os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../scripts/apt-source-entries')
files = {
    'etc/os-release': 'NAME="Debian GNU/Linux"\nVERSION_CODENAME=bookworm\n',
    'etc/apt/sources.list': (
        '# a comment\n'
        'deb [arch=amd64 signed-by=/keys/main.gpg] http://mirror.invalid/debian bookworm main contrib # why\n'
        'deb-src http://mirror.invalid/debian bookworm main\n'
        'deb http://mirror.invalid/debian-security bookworm-security main\n'
        'deb http://vendor.invalid/apt nodistro main\n'),
    'etc/apt/sources.list.d/more.sources': (
        'Types: deb\nURIs: http://off.invalid/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n'
        '\n'
        'Types: deb deb-src\nURIs: http://two.invalid/debian\nSuites: bookworm bookworm-updates trixie\n'
        'Components: main non-free-firmware\nSigned-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n'
        ' abc\n -----END PGP PUBLIC KEY BLOCK-----\n'),
    'etc/apt/sources.list.d/bramble-web-src.sources': (
        'Types: deb\nURIs: http://stale.invalid/debian\nSuites: bookworm\nComponents: main\n'),
}
want = '''Types: deb-src
URIs: http://mirror.invalid/debian
Suites: bookworm
Components: main contrib
Signed-By: /keys/main.gpg

Types: deb-src
URIs: http://mirror.invalid/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: http://two.invalid/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 abc
 -----END PGP PUBLIC KEY BLOCK-----
'''

with tempfile.TemporaryDirectory() as root:
    for name, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), 'w') as f:
            f.write(text)
    got = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if got.returncode != 0 or got.stdout != want:
        sys.exit('FAIL: apt-source-entries gave (exit %d):\n%s%s' % (got.returncode, got.stdout, got.stderr))
    # A machine with no source for its release says so rather than writing an empty file.
    os.remove(os.path.join(root, 'etc/apt/sources.list'))
    os.remove(os.path.join(root, 'etc/apt/sources.list.d/more.sources'))
    got = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if got.returncode == 0 or got.stdout or 'bookworm' not in got.stderr:
        sys.exit('FAIL: with no sources it gave (exit %d): %r %r' % (got.returncode, got.stdout, got.stderr))
print('1 passed, 0 failed')
