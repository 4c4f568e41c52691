// How much slower the browser is than the desktop for a 24 MP load and a rebuild of the whole
// picture's outputs: tools/load_rebuild_timing.cpp built for both, the same picture, run in
// turn (desktop, browser, desktop) in the same run. Run by `scripts/web/run-tests --measure`
// (make measure-web), which sets TESSORA_WEB_NODE, TESSORA_WEB_OUTPUT and:
//   TESSORA_TIMING_NATIVE  the Linux build's tessora_timing
//   TESSORA_TIMING_WEB     the web build's folder holding tessora_timing.js and .wasm
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { serveFolder } from "../serve.mjs";
import { environment, launchChromium } from "./browser.mjs";

const output = environment("TESSORA_WEB_OUTPUT");
const native = environment("TESSORA_TIMING_NATIVE");
const webBuild = environment("TESSORA_TIMING_WEB");
const repeats = process.env.TESSORA_TIMING_REPEATS ?? "5";
const timeoutMs = 600000;

const folder = join(output, "measure");
mkdirSync(folder, { recursive: true });
// A photo-like 24 MP JPEG (6000 x 4000): smooth areas and edges.
const picture = join(folder, "photo-24mp.jpg");
execFileSync("/usr/bin/convert", ["-size", "1500x1000", "-seed", "7", "plasma:fractal", "-resize", "6000x4000!", "-quality", "90", picture]);
for (const file of ["tessora_timing.js", "tessora_timing.wasm"]) copyFileSync(join(webBuild, file), join(folder, file));
writeFileSync(join(folder, "index.html"), `<!DOCTYPE html><meta charset="utf-8"><title>timing</title>
<script>
  var Module = {
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    onRuntimeInitialized: async function () {
      const bytes = new Uint8Array(await (await fetch("photo-24mp.jpg")).arrayBuffer());
      FS.writeFile("/photo-24mp.jpg", bytes);
      Module.callMain(["/photo-24mp.jpg", "${repeats}"]);
      console.log("done");
    }
  };
</script>
<script src="tessora_timing.js"></script>`);

const parse = (text) => Object.fromEntries([...text.matchAll(/^(load|rebuild) ([\d.]+) ms$/gm)].map((m) => [m[1], Number(m[2])]));
const desktop = () => parse(execFileSync(native, [picture, repeats], { encoding: "utf8" }));

async function browserRun() {
  const server = await serveFolder(folder);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    let text = "";
    const finished = new Promise((done) =>
      page.on("console", (message) => {
        text += message.text() + "\n";
        if (message.text() === "done") done();
      }),
    );
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    let timer;
    const late = new Promise((_, fail) => (timer = setTimeout(() => fail(new Error("no timing from the page")), timeoutMs)));
    await Promise.race([finished, late]).finally(() => clearTimeout(timer));
    return parse(text);
  } finally {
    await browser.close();
    server.close();
  }
}

const first = desktop();
const web = await browserRun();
const second = desktop();
for (const what of ["load", "rebuild"]) {
  const desktopMs = Math.min(first[what], second[what]);
  console.log(`${what} 24 MP: desktop ${first[what]} / ${second[what]} ms, browser ${web[what]} ms: the browser takes ${(web[what] / desktopMs).toFixed(1)}x as long`);
}
