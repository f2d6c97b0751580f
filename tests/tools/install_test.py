#!/usr/bin/env python3
"""Installs Vandrel and runs it from the installation: vandrel-ocr --version, a
recognition that finds the engine in its private library folder, and the wizard
starting offscreen with a file given on its command line.

usage: install_test.py BUILD_DIR        cmake --install into a scratch prefix, whose
                                        layout must be a normal installation's
       install_test.py --deb DEB        dpkg -i and apt-get -f install into a clean
                                        Debian 12 root made by debootstrap (as root,
                                        with the Debian mirror reachable)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from ocr_cli_test import PAGES, make_pdf  # noqa: E402

LAYOUT = [
    "bin/vandrel", "bin/vandrel-ocr", "bin/vandrel-pdf", "lib/vandrel/libzidir.so",
    "share/vandrel/de.ini", "share/vandrel/en.ini", "share/applications/vandrel.desktop",
    "share/icons/hicolor/48x48/apps/vandrel.png", "share/icons/hicolor/256x256/apps/vandrel.png",
    "share/doc/vandrel/copyright", "share/man/man1/vandrel-ocr.1.gz",
]
MIRROR = "http://deb.debian.org/debian"


def check_installation(run, bindir, work, host_work, env):
    """Runs the installed programs. run(command, **kwargs) starts a command inside the
    installation's root; bindir and work are paths as that root sees them, host_work
    is work as this process sees it, env the environment to start them in."""
    env = dict(env, HOME=str(work), XDG_CONFIG_HOME=str(work / "config"),
               QT_QPA_PLATFORM="offscreen")
    version = run([str(bindir / "vandrel-ocr"), "--version"], env=env, capture_output=True,
                  text=True, check=True).stdout
    if not version.startswith("vandrel-ocr "):
        sys.exit(f"unexpected version text: {version!r}")

    make_pdf(host_work / "letter.pdf", PAGES[:1])
    result = run([str(bindir / "vandrel-ocr"), "-l", "eng", "--format", "utf8", "--dpi", "150",
                  str(work / "letter.pdf"), "-o", str(work / "letter.txt")], env=env,
                 capture_output=True, text=True)
    text = host_work / "letter.txt"
    if result.returncode != 0 or "harbour" not in text.read_text(encoding="utf-8"):
        sys.exit(f"installed vandrel-ocr failed ({result.returncode}): {result.stderr}")

    # The wizard stays up until it is closed; ending early means it could not start.
    wizard = run([str(bindir / "vandrel"), str(work / "letter.pdf")], env=env,
                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, background=True)
    time.sleep(5)
    if wizard.poll() is not None:
        sys.exit(f"the wizard ended at once ({wizard.returncode}): "
                 f"{wizard.stdout.read().decode(errors='replace')}")
    wizard.terminate()
    wizard.wait(timeout=30)


def host_run(command, background=False, **kwargs):
    return subprocess.Popen(command, **kwargs) if background else subprocess.run(command,
                                                                                 **kwargs)


def test_prefix(build):
    with tempfile.TemporaryDirectory(prefix="vandrel-install-") as scratch:
        root = Path(scratch) / "usr"
        subprocess.run(["cmake", "--install", build, "--prefix", str(root)], check=True,
                       stdout=subprocess.DEVNULL)
        missing = [path for path in LAYOUT if not (root / path).is_file()]
        if missing:
            sys.exit(f"not installed: {missing}")
        check_installation(host_run, root / "bin", Path(scratch), Path(scratch), os.environ)


def test_debian_root(deb):
    with tempfile.TemporaryDirectory(prefix="vandrel-debroot-") as scratch:
        root = Path(scratch) / "root"
        subprocess.run(["debootstrap", "--variant=minbase", "bookworm", str(root), MIRROR],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy("/etc/resolv.conf", root / "etc/resolv.conf")
        shutil.copy(deb, root / "tmp/vandrel.deb")
        subprocess.run(["mount", "-t", "proc", "proc", str(root / "proc")], check=True)
        try:
            def chroot(command, background=False, **kwargs):
                return host_run(["chroot", str(root)] + command, background, **kwargs)

            env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8"}
            quiet = {"stdout": subprocess.DEVNULL, "env": dict(env, DEBIAN_FRONTEND="noninteractive")}
            # dpkg stops at the missing dependencies; apt-get -f fetches them.
            chroot(["dpkg", "-i", "/tmp/vandrel.deb"], **quiet)
            chroot(["apt-get", "update", "-qq"], check=True, **quiet)
            chroot(["apt-get", "-f", "install", "-y", "-qq"], check=True, **quiet)
            status = chroot(["dpkg-query", "-W", "-f=${Status}", "vandrel"],
                            capture_output=True, text=True).stdout
            if status != "install ok installed":
                sys.exit(f"the package is not installed: {status!r}")
            (root / "tmp/work").mkdir()
            check_installation(chroot, Path("/usr/bin"), Path("/tmp/work"), root / "tmp/work", env)
        finally:
            subprocess.run(["umount", str(root / "proc")], check=False)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--deb":
        test_debian_root(sys.argv[2])
    elif len(sys.argv) == 2:
        test_prefix(sys.argv[1])
    else:
        sys.exit(__doc__)
    print("installed and started")


if __name__ == "__main__":
    main()
