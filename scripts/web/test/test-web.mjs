// The web page (dist/tessora-web) in Debian's chromium, headless, driven with puppeteer-core as a
// person would use it: the start screen, a picture chosen in the file chooser, a drag and keys,
// S and its five downloads compared byte for byte with the Linux build's `tessora export`, and a
// damaged picture. Run by scripts/web/run-tests (make test-web), which sets:
//   TESSORA_WEB_NODE        the folder puppeteer-core is installed in
//   TESSORA_WEB_DIST        the page's folder
//   TESSORA_LINUX_BINARY    the Linux build's tessora, for the reference files
//   TESSORA_WEB_OUTPUT      a scratch folder for fixtures, downloads and screenshots
//   TESSORA_SCREENSHOT_DIR  (optional) where the page's screenshot for the README goes
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { serveFolder } from "../serve.mjs";
import { environment, launchChromium } from "./browser.mjs";
import { decodePng, encodeRgbPng } from "./png.mjs";

const dist = environment("TESSORA_WEB_DIST");
const linuxBinary = environment("TESSORA_LINUX_BINARY");
const output = environment("TESSORA_WEB_OUTPUT");

const startTimeout = 60000;
const stepTimeout = 20000;
// Frames come every 10 ms or so; a few of them let a key or a drag take effect.
const settleMs = 400;
const outputSizes = [1, 2, 4, 8, 16];

// The start screen, as the Linux end-to-end tests see it (tests/e2e/fixture.h).
const darkGrey = [169, 169, 169];
const lightBlue = [173, 216, 230];
const darkBlue = [0, 0, 139];

// A 600 x 400 picture shows at exactly half size at (10, 10): window (x, y) is picture (2(x - 10), 2(y - 10)).
const photoWidth = 600;
const photoHeight = 400;
const previewLeft = 10;
const previewTop = 10;
const photoColour = (x, y) => [Math.floor((x * 255) / (photoWidth - 1)), Math.floor((y * 255) / (photoHeight - 1)), x < photoWidth / 2 === y < photoHeight / 2 ? 40 : 210];
const toWindow = (x, y) => ({ x: previewLeft + x / 2, y: previewTop + y / 2 });

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const near = (colour, expected, tolerance) => colour.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

function countPixels(shot, left, top, right, bottom, colour, tolerance) {
  let count = 0;
  for (let y = top; y < bottom; ++y) for (let x = left; x < right; ++x) if (near(shot.at(x, y), colour, tolerance)) ++count;
  return count;
}

// Pixels that differ above the status line (which S leaves for a few seconds).
const statusLineTop = 565;
function changedPixels(a, b) {
  let changed = 0;
  for (let y = 0; y < statusLineTop; ++y) for (let x = 0; x < a.width; ++x) if (!near(a.at(x, y), b.at(x, y), 0)) ++changed;
  return changed;
}

let server, browser, page, canvas, downloads = 0;
const dialogs = [];

async function screenshot(name) {
  const file = await canvas.screenshot({ path: join(output, `${name}.png`) });
  return decodePng(Buffer.from(file));
}

// Presses `key` and answers the file chooser it opens with `file`.
async function chooseWith(key, file, extraDialogs = async () => {}) {
  const chooser = page.waitForFileChooser({ timeout: stepTimeout });
  await page.keyboard.press(key);
  await extraDialogs();
  await (await chooser).accept([file]);
}

// Presses S and waits for the five downloads in a folder of their own.
async function saveDownloads() {
  const folder = join(output, `downloads-${++downloads}`);
  mkdirSync(folder, { recursive: true });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await page.keyboard.press("s");
  const deadline = Date.now() + stepTimeout;
  for (;;) {
    const names = readdirSync(folder);
    if (names.length >= outputSizes.length && !names.some((name) => name.endsWith(".crdownload"))) return folder;
    if (Date.now() > deadline) throw new Error(`downloads after S: ${names.join(", ") || "none"}`);
    await sleep(100);
  }
}

// The Linux build's five files for the same picture, selection and size (and other options).
function linuxExport(picture, select, size, options = []) {
  const folder = join(output, `linux-${[...select, ...options].join("-").replace(/[^\w.-]/g, "_")}`);
  mkdirSync(folder, { recursive: true });
  const base = join(folder, "photo");
  execFileSync(linuxBinary, ["export", "--select", select.join(","), "--size", String(size), ...options, "--output", base, picture]);
  return base;
}

function assertSameFiles(folder, linuxBase, name) {
  assert.deepEqual(readdirSync(folder).sort(), outputSizes.map((n) => `${name}_${n}.png`).sort(), "download names");
  for (const n of outputSizes) {
    const web = readFileSync(join(folder, `${name}_${n}.png`));
    const linux = readFileSync(`${linuxBase}_${n}.png`);
    assert.ok(web.equals(linux), `${name}_${n}.png differs from the Linux export (${web.length} vs ${linux.length} bytes)`);
  }
}

before(async () => {
  rmSync(output, { recursive: true, force: true });
  mkdirSync(output, { recursive: true });
  server = await serveFolder(dist);
  browser = await launchChromium();
  page = await browser.newPage();
  await page.setViewport({ width: 860, height: 700 });
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  page.on("dialog", async (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    await dialog.accept();
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  canvas = await page.waitForSelector("#canvas", { timeout: startTimeout });
});

after(async () => {
  await browser?.close();
  server?.close();
});

test("the start screen: notice, logo and prompt on dark grey", async () => {
  // The notice is drawn once the program runs: wait for it.
  const deadline = Date.now() + startTimeout;
  let shot;
  do {
    await sleep(250);
    shot = await screenshot("start-screen");
  } while (countPixels(shot, 10, 8, 790, 26, lightBlue, 2) < 50 && Date.now() < deadline);
  assert.equal(shot.width, 800, "canvas width");
  assert.equal(shot.height, 600, "canvas height");
  for (const [x, y] of [[100, 300], [700, 550], [50, 580], [700, 150], [150, 450]]) {
    assert.ok(near(shot.at(x, y), darkGrey, 2), `background at (${x}, ${y}): ${shot.at(x, y)}`);
  }
  assert.ok(countPixels(shot, 10, 8, 790, 26, lightBlue, 2) >= 50, "light-blue notice near the top");
  assert.ok(countPixels(shot, 600, 375, 640, 401, darkBlue, 2) >= 5, "dark-blue prompt right of the logo");
  assert.ok(countPixels(shot, 200, 100, 600, 500, darkGrey, 2) < 140000, "the logo in its box");
  for (const [x, y] of [[199, 200], [600, 200], [300, 99], [300, 500]]) {
    assert.ok(near(shot.at(x, y), darkGrey, 2), `just outside the logo's box at (${x}, ${y})`);
  }
});

const photo = join(output, "photo.png");

test("L: a picture chosen in the file chooser shows in the preview", async () => {
  writeFileSync(photo, encodeRgbPng(photoWidth, photoHeight, photoColour));
  await chooseWith("l", photo);
  await sleep(settleMs * 3);
  const shot = await screenshot("loaded");
  for (const [x, y] of [[150, 100], [450, 100], [150, 300], [450, 300], [20, 20], [580, 380]]) {
    const at = toWindow(x, y);
    assert.ok(near(shot.at(at.x, at.y), photoColour(x, y), 8), `preview at picture (${x}, ${y}): ${shot.at(at.x, at.y)} for ${photoColour(x, y)}`);
  }
});

// Picture (100, 60)-(300, 260), a square; Right moves it by one pixel; Ctrl+Right by ten,
// which Ctrl+Z takes back: the browser must leave both chords to the program.
const dragged = [100, 60, 300, 260];
const moved = [101, 60, 301, 260];

test("a drag, Right, Ctrl+Right and Ctrl+Z, then S: the five downloads are the Linux export's", async () => {
  // The mouse moves in page coordinates; the program's window is the canvas.
  const box = await canvas.boundingBox();
  const from = toWindow(dragged[0], dragged[1]);
  const to = toWindow(dragged[2], dragged[3]);
  await page.mouse.move(box.x + from.x, box.y + from.y);
  await page.mouse.down();
  await sleep(100);
  await page.mouse.move(box.x + to.x, box.y + to.y, { steps: 5 });
  await page.mouse.up();
  await sleep(settleMs);
  await page.keyboard.press("ArrowRight");
  await sleep(settleMs);
  const beforeChord = await screenshot("moved");
  await page.keyboard.down("Control");
  await sleep(100);
  await page.keyboard.press("ArrowRight");
  await sleep(settleMs);
  const chord = await screenshot("ctrl-right");
  await page.keyboard.press("z");
  await sleep(100);
  await page.keyboard.up("Control");
  await sleep(settleMs);
  const undone = await screenshot("undone");
  assert.ok(changedPixels(beforeChord, chord) > 0, "Ctrl+Right changed nothing on screen");
  assert.equal(changedPixels(beforeChord, undone), 0, "Ctrl+Z did not bring the screen back");
  if (process.env.TESSORA_SCREENSHOT_DIR) {
    await page.screenshot({ path: join(process.env.TESSORA_SCREENSHOT_DIR, "web-page.png") });
  }
  const folder = await saveDownloads();
  assertSameFiles(folder, linuxExport(photo, moved, 32), "photo");
});

test("a damaged picture: its message, and the program goes on with the picture it had", async () => {
  const damaged = join(output, "damaged.png");
  const good = readFileSync(photo);
  writeFileSync(damaged, Buffer.concat([good.subarray(0, 33), Buffer.from("IDAT this is not compressed picture data")]));
  const shotBefore = await screenshot("before-damaged");
  const seen = dialogs.length;
  await chooseWith("l", damaged);
  const deadline = Date.now() + stepTimeout;
  while (!dialogs.slice(seen).some((d) => d.type === "alert") && Date.now() < deadline) await sleep(100);
  const asked = dialogs.slice(seen);
  assert.ok(asked.some((d) => d.type === "confirm"), "no question before replacing the loaded picture");
  const alert = asked.find((d) => d.type === "alert");
  assert.ok(alert, "no message box for the damaged picture");
  assert.match(alert.message, /damaged\.png" could not be loaded/);
  assert.match(alert.message, /The picture is damaged and cannot be decoded\./);
  await sleep(settleMs);
  const shotAfter = await screenshot("after-damaged");
  assert.equal(changedPixels(shotBefore, shotAfter), 0, "the screen changed after the failed load");
  const folder = await saveDownloads();
  assertSameFiles(folder, linuxExport(photo, moved, 32), "photo");
});

// The Linux build takes its SIMD paths where the processor has them, the page the portable ones:
// the files must still be the same bytes, for every method.
test("M: each reduction method's downloads are the Linux export's", async () => {
  for (const method of ["dominant", "detail", "perceptual"]) {
    await page.keyboard.press("m");
    await sleep(settleMs);
    const folder = await saveDownloads();
    assertSameFiles(folder, linuxExport(photo, moved, 32, ["--method", method]), "photo");
  }
  await page.keyboard.press("m"); // back to box
  await sleep(settleMs);
});

test("O: a palette file chosen in the file chooser becomes the palette", async () => {
  const palette = join(output, "three.gpl");
  writeFileSync(palette, "GIMP Palette\nName: three\n#\n  0   0   0 black\n255 255 255 white\n200  30  30 red\n");
  await chooseWith("o", palette);
  await sleep(settleMs);
  const folder = await saveDownloads();
  assertSameFiles(folder, linuxExport(photo, moved, 32, ["--palette", palette]), "photo");
});

test("a picture dropped on the page opens as L would, asking first", async () => {
  const green = [30, 160, 90];
  const bytes = encodeRgbPng(300, 300, () => green).toString("base64");
  const seen = dialogs.length;
  await page.evaluate(async (data) => {
    const file = new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], "dropped.png", { type: "image/png" });
    const transfer = new DataTransfer();
    transfer.items.add(file);
    const canvas = document.getElementById("canvas");
    canvas.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    canvas.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, bytes);
  const deadline = Date.now() + stepTimeout;
  let shot;
  do {
    await sleep(250);
    shot = await screenshot("dropped");
  } while (!near(shot.at(160, 160), green, 2) && Date.now() < deadline);
  assert.ok(near(shot.at(160, 160), green, 2), `preview of the dropped picture: ${shot.at(160, 160)}`);
  assert.ok(dialogs.slice(seen).some((d) => d.type === "confirm"), "no question before replacing the loaded picture");
  assert.equal(page.url(), `http://127.0.0.1:${server.address().port}/`, "the browser opened the file itself");
});
