// A static server for the web build's site, as a plain web host would serve
// it: the types the page needs (application/wasm above all), and the .br or
// .gz copy of a file where the site has one and the browser accepts it.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
const Encodings = [['br', '.br'], ['gzip', '.gz']];

// Serves `siteDir` on 127.0.0.1 at a free port; resolves to the server.
function serveSite(siteDir) {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    const file = path.join(siteDir, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { 'Content-Type': Types[path.extname(name)] || 'application/octet-stream', Vary: 'Accept-Encoding' };
    const accepted = request.headers['accept-encoding'] || '';
    let body = file;
    for (const [encoding, suffix] of Encodings) {
      if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    }
    response.writeHead(200, headers);
    response.end(fs.readFileSync(body));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serveSite };
