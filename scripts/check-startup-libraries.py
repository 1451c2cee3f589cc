#!/usr/bin/env python3
"""Checks that starting the program maps none of the libraries its modules hold.

The libraries of FTP (libcurl), SFTP (libssh), the keyring (QtKeychain), the database
check (Qt Sql) and compiled help (chmlib) are loaded with their module on first use;
a link that pulls one back into the program makes every start pay for it. Prints each
such library that the loader maps for PROGRAM (as ldd lists them) and exits with 1; also
when a module is not beside the program.

Usage: check-startup-libraries.py PROGRAM
"""
import os
import re
import subprocess
import sys

LATER = re.compile(r'^\s*(libcurl|libssh\.|libqt6keychain|libQt6Sql|libchm)[^ ]*')
MODULES = ['ftp', 'ssh', 'keyring', 'sql', 'chm']


def main():
    program = sys.argv[1]
    listing = subprocess.run(['ldd', program], check=True, capture_output=True,
                             text=True).stdout
    mapped = [m.group(0).strip() for m in map(LATER.match, listing.splitlines()) if m]
    folder = os.path.dirname(program)
    missing = [name for name in MODULES
               if not os.path.isfile(os.path.join(folder, 'libvelmora-%s.so' % name))]
    for library in mapped:
        print('check-startup-libraries: %s maps %s at start' % (program, library))
    for name in missing:
        print('check-startup-libraries: libvelmora-%s.so is not beside %s' % (name, program))
    return 1 if mapped or missing else 0


if __name__ == '__main__':
    sys.exit(main())
