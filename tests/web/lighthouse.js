// The page as a new visitor's audit tools see it: Lighthouse (pinned, run
// by lighthouse.sh) against the site served as a plain web host serves it,
// in headless Chromium. Prints each category's score, 0 to 1.
//
// usage: node lighthouse.js SITE_DIR LIGHTHOUSE_DIR
//   LIGHTHOUSE_DIR  the folder whose node_modules holds lighthouse
'use strict';
const path = require('path');
const { serveSite } = require('./site_server');

const [siteDir, lighthouseDir] = process.argv.slice(2);
if (!siteDir || !lighthouseDir) {
  console.error('usage: node lighthouse.js SITE_DIR LIGHTHOUSE_DIR');
  process.exit(2);
}

(async () => {
  const modules = path.resolve(lighthouseDir, 'node_modules');
  const { default: lighthouse } = await import(path.join(modules, 'lighthouse/core/index.js'));
  const chromeLauncher = await import(path.join(modules, 'chrome-launcher/dist/index.js'));
  const server = await serveSite(siteDir);
  const chrome = await chromeLauncher.launch({
    chromePath: process.env.ZEM_CHROMIUM || '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  let status = 0;
  try {
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const result = await lighthouse(url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
    });
    for (const category of Object.values(result.lhr.categories)) {
      console.log(`${category.id}: ${category.score === null ? 'none' : category.score.toFixed(2)}`);
      for (const ref of category.auditRefs) {
        const audit = result.lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1)
          console.log(`  ${audit.id}: ${audit.score.toFixed(2)} ${audit.displayValue || ''}`.trimEnd());
      }
    }
  } catch (e) {
    console.error(`lighthouse.js: ${e.message}`);
    status = 1;
  } finally {
    await chrome.kill();
    server.close();
  }
  process.exit(status);
})();
