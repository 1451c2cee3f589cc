#!/usr/bin/python3
"""A throw-away FTP server for the live tests: one user rooted in a folder, on an ephemeral
loopback port that it prints as its first line; with --tls it refuses clear-text logins. Optionally throttles data connections so a
test can stop it in the middle of a transfer."""
import argparse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def entry(i):
    return ("-rw-r--r--   1 owner group %9d Jan 01  2024 file%07d.txt\r\n" % (i, i)).encode()


def hostile_listing(kind):
    """A million entries, one line of 100 MB between two entries, or entries without end."""
    if kind == "million":
        for i in range(1000000):
            yield entry(i)
    elif kind == "longline":
        yield entry(0)
        chunk = b"x" * 65536
        for _ in range(1600):
            yield chunk
        yield b"\r\n" + entry(1)
    else:
        i = 0
        while True:
            yield entry(i)
            i += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0,
                        help="the port to listen on (0: a free one), for restarts on the same")
    parser.add_argument("--throttle", type=int, default=0, help="bytes per second")
    parser.add_argument("--tls", default="",
                        help="PEM file with certificate and key: explicit TLS, required for "
                             "logins and data")
    parser.add_argument("--listing", default="",
                        choices=["", "million", "longline", "endless"],
                        help="answer every LIST with a hostile listing instead of the folder's")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    class Handler(base):
        def ftp_LIST(self, path):
            if not args.listing:
                return base.ftp_LIST(self, path)
            producer = BufferedIteratorProducer(hostile_listing(args.listing))
            self.push_dtp_data(producer, isproducer=True, cmd="LIST")
            return path

    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler

        class SecureData(TLS_DTPHandler):
            # Clients such as libcurl start the data connection's TLS handshake before
            # they send the transfer command; the stock handler treats data arriving
            # then as a hang-up and closes the connection mid-handshake.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                return TLS_DTPHandler.readable(self)

        Handler.certfile = args.tls
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = SecureData

    Handler.authorizer = authorizer
    Handler.banner = "test server ready"
    if args.throttle:
        class Throttled(ThrottledDTPHandler):
            pass
        Throttled.read_limit = args.throttle
        Throttled.write_limit = args.throttle
        Handler.dtp_handler = Throttled

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
