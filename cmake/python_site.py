# Prints the folder, relative to the installation prefix given as the argument, where this
# interpreter finds modules installed under that prefix: Debian's own folder for /usr,
# lib/pythonX.Y/<site folder> for any other prefix.
import os
import sys
import sysconfig

prefix = sys.argv[1]
if os.path.normpath(prefix) == "/usr" and "deb_system" in sysconfig.get_scheme_names():
    print("lib/python3/dist-packages")
else:
    site = os.path.basename(sysconfig.get_path("purelib"))
    print("lib/python%d.%d/%s" % (sys.version_info[0], sys.version_info[1], site))
