"""A static web host for the site's folder, as any would serve it: plain files
under a sub-path (a project's pages live under one; other folders may be served
under other sub-paths of the same origin), on 127.0.0.1 only. It can
be stopped, to go offline, and started again on the same address."""
import functools
import http.server
import threading

SUB_PATH = "/gracze/kalkulator/"


class _Files(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    sites = {}  # sub-path: folder
    index_without_slash = False
    page_everywhere = False
    index_redirects = False

    def send_head(self):
        # A host that sends the folder's index file to the folder's own address, as many do.
        if self.index_redirects and self.path.split("?")[0] == SUB_PATH + "index.html":
            self.send_response(301)
            self.send_header("Location", SUB_PATH)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return super().send_head()

    def translate_path(self, path):
        # A host that serves a folder's index at its address without the closing
        # slash too, as some do, rather than sending the browser to the one with it.
        if self.index_without_slash and path.split("?")[0] == SUB_PATH.rstrip("/"):
            self.directory = self.sites[SUB_PATH]
            return super().translate_path("/index.html")
        for sub_path, folder in self.sites.items():
            if path.startswith(sub_path):
                self.directory = folder
                return super().translate_path("/" + path[len(sub_path):])
        if self.page_everywhere:  # as hosts of single-page apps answer any other path with the page
            self.directory = self.sites[SUB_PATH]
            return super().translate_path("/index.html")
        return "/nonexistent"

    def log_message(self, *args):
        pass


# Every port a host of this process has had.
USED_PORTS = set()


class SiteHost:
    """cache_seconds: how long the host lets browsers keep each file (Cache-Control:
    max-age), as common static hosts do for ten minutes or more; by default it says
    nothing, and browsers keep nothing for long."""

    def __init__(self, folder, cache_seconds=None, more_sites=None, index_without_slash=False, page_everywhere=False,
                 index_redirects=False):
        """more_sites: other folders on the same origin, {sub-path: folder}, as a
        host serves many projects' pages. index_without_slash: the site's index is
        served at its sub-path without the closing slash too. page_everywhere: every
        path outside the sites answers with the site's index. index_redirects: the
        site's index.html answers with a redirect to its folder's address."""
        self.folder = folder
        self.sites = {SUB_PATH: folder, **(more_sites or {})}
        self.port = 0
        self.server = None
        self.requests = []
        self.cache_seconds = cache_seconds
        self.index_without_slash = index_without_slash
        self.page_everywhere = page_everywhere
        self.index_redirects = index_redirects

    def start(self):
        requests = self.requests
        cache_seconds = self.cache_seconds

        class Logged(_Files):
            sites = self.sites
            index_without_slash = self.index_without_slash
            page_everywhere = self.page_everywhere
            index_redirects = self.index_redirects

            def do_GET(self):
                requests.append(self.path)
                super().do_GET()

            def end_headers(self):
                if cache_seconds is not None:
                    self.send_header("Cache-Control", f"max-age={cache_seconds}")
                super().end_headers()

        handler = functools.partial(Logged, directory=self.folder)
        # A new host never takes a port an earlier one of this process had: a browser shared
        # by many tests keeps each origin's storage, worker and caches. (A host started again
        # keeps its own port, as a site that went offline comes back at its address.)
        refused = []
        while True:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
            if self.port or server.server_address[1] not in USED_PORTS:
                break
            refused.append(server)  # held open, so that the next try gets another port
        for other in refused:
            other.server_close()
        self.server = server
        self.port = server.server_address[1]
        USED_PORTS.add(self.port)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    @property
    def url(self):
        return self.url_of(SUB_PATH)

    def url_of(self, sub_path):
        return f"http://127.0.0.1:{self.port}{sub_path}"
