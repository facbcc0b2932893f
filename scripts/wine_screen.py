"""One Xvfb server and one fresh Wine prefix in a temporary folder, both
stopped by their own processes: the screen that winview runs on in the
comparison (wine-compare.py) and the measurements (measure/windows.py)."""
import os
import subprocess
import tempfile
import time


class Screen:
    """One Xvfb server and one fresh Wine prefix, both ours to stop."""

    def __init__(self, depth, geometry, scratch):
        self.depth = depth
        self.folder = tempfile.mkdtemp(prefix=f"wine{depth}-", dir=scratch)
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", geometry, "-nolisten", "tcp"],
                                     pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise RuntimeError(f"Xvfb for the {depth}-bit screen did not start")
        self.env = dict(os.environ, DISPLAY=f":{display}", WINEDEBUG="-all",
                        WINEPREFIX=os.path.join(self.folder, "prefix"), WINEDLLOVERRIDES="mscoree,mshtml=")
        started = time.monotonic()
        subprocess.run(["wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=300)
        self.boot_seconds = time.monotonic() - started

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.xvfb.terminate()
        try:
            self.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
