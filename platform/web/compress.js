// Writes FILE.gz (gzip -9) and FILE.br (brotli, best) beside each file
// named, for web servers that serve a compressed copy when the browser
// accepts it. The same file always gives the same copies: the gzip header
// carries no name and no time. Each copy goes through a temporary name.
//
// usage: node compress.js FILE...
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const files = process.argv.slice(2);
if (files.length === 0 || files.includes('--help')) {
  console.error('usage: node compress.js FILE...');
  process.exit(files.length === 0 ? 2 : 0);
}
for (const file of files) {
  let data;
  try {
    data = fs.readFileSync(file);
  } catch (e) {
    console.error(`compress.js: cannot read ${file}: ${e.code || e.message}`);
    process.exit(1);
  }
  const copies = {
    '.gz': zlib.gzipSync(data, { level: 9 }),
    '.br': zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
  };
  for (const [suffix, bytes] of Object.entries(copies)) {
    const temp = `${file}${suffix}.partial`;
    fs.writeFileSync(temp, bytes);
    fs.renameSync(temp, file + suffix);
  }
}
