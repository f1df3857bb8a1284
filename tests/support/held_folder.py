#!/usr/bin/python3
# A folder whose disk can be held, for tests: a FUSE file system that passes
# everything through to a backing folder, except that bringing a file or a
# folder onto the disk (fsync) waits while the file HOLD exists, and with
# "writes" every write too. It logs, one line each, every fsync of a file
# ("fsync NAME"), every wait ("waiting NAME"), every held write ("write
# NAME"), every rename ("rename OLD NEW") and every fsync of a folder
# ("fsyncdir NAME") into LOG.
#
#   held_folder.py BACKING MOUNTPOINT HOLD LOG [writes]
import errno
import os
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class HeldFolder(Operations):
    def __init__(self, backing, hold, log, writes=False):
        self.backing = backing
        self.writes = writes
        self.hold = hold
        self.log = log

    def _path(self, path):
        return os.path.join(self.backing, path.lstrip('/'))

    def _note(self, line):
        with open(self.log, 'a') as f:
            f.write(line + '\n')

    def _wait(self, path):
        if os.path.exists(self.hold):
            self._note('waiting ' + path)
            while os.path.exists(self.hold):
                time.sleep(0.01)

    def _call(self, fn, *args):
        try:
            return fn(*args)
        except OSError as e:
            raise FuseOSError(e.errno)

    def getattr(self, path, fh=None):
        st = self._call(os.lstat, self._path(path))
        return {k: getattr(st, k) for k in ('st_atime', 'st_ctime', 'st_gid', 'st_mode', 'st_mtime',
                                             'st_nlink', 'st_size', 'st_uid')}

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise FuseOSError(errno.EACCES)

    def readdir(self, path, fh):
        return ['.', '..'] + self._call(os.listdir, self._path(path))

    def statfs(self, path):
        st = os.statvfs(self._path(path))
        return {k: getattr(st, k) for k in ('f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail',
                                             'f_ffree', 'f_files', 'f_flag', 'f_frsize', 'f_namemax')}

    def chmod(self, path, mode):
        return self._call(os.chmod, self._path(path), mode)

    def chown(self, path, uid, gid):
        return self._call(os.chown, self._path(path), uid, gid)

    def mkdir(self, path, mode):
        return self._call(os.mkdir, self._path(path), mode)

    def rmdir(self, path):
        return self._call(os.rmdir, self._path(path))

    def unlink(self, path):
        return self._call(os.unlink, self._path(path))

    def rename(self, old, new):
        self._call(os.rename, self._path(old), self._path(new))
        self._note('rename %s %s' % (old, new))

    def utimens(self, path, times=None):
        return self._call(os.utime, self._path(path), times)

    def open(self, path, flags):
        return self._call(os.open, self._path(path), flags)

    def create(self, path, mode, fi=None):
        return self._call(os.open, self._path(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

    def read(self, path, length, offset, fh):
        os.lseek(fh, offset, os.SEEK_SET)
        return os.read(fh, length)

    def write(self, path, buf, offset, fh):
        if self.writes and os.path.exists(self.hold):
            self._note('write ' + path)
            self._wait(path)
        os.lseek(fh, offset, os.SEEK_SET)
        return os.write(fh, buf)

    def truncate(self, path, length, fh=None):
        with open(self._path(path), 'r+') as f:
            f.truncate(length)

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        return os.close(fh)

    def fsync(self, path, fdatasync, fh):
        self._note('fsync ' + path)
        self._wait(path)
        return self._call(os.fsync, fh)

    def fsyncdir(self, path, fdatasync, fh):
        self._note('fsyncdir ' + path)
        self._wait(path)
        fd = os.open(self._path(path), os.O_RDONLY)
        try:
            os.fsync(fd)
        finally:
            os.close(fd)
        return 0


if __name__ == '__main__':
    backing, mountpoint, hold, log = sys.argv[1:5]
    writes = sys.argv[5:6] == ['writes']
    FUSE(HeldFolder(backing, hold, log, writes), mountpoint, foreground=True, nothreads=False, allow_other=True)
