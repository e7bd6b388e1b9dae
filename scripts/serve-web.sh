#!/usr/bin/env bash
# Serves the browser edition built by the web preset at http://localhost:PORT/ (8080 unless
# given), with the MIME types that its files need: application/wasm lets the browser compile
# the engine while it downloads, and the manifest has its own type.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${TERMULO_SITE:-build/web/web/site}
port=${1:-8080}
if [[ ! -f $site/index.html ]]; then
  echo "No site in $site: build it with 'cmake --preset web && cmake --build --preset web'." >&2
  exit 1
fi
exec python3 - "$site" "$port" <<'PYTHON'
import functools
import http.server
import sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".tul": "application/octet-stream",
    }

    def end_headers(self):
        # The service worker keeps the site; the browser's own cache need not.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
print(f"Termulo at http://localhost:{server.server_address[1]}/", flush=True)
server.serve_forever()
PYTHON
