// Debian's chromium, headless, as the web test and the measurement drive it.
import { createRequire } from "node:module";
import { join } from "node:path";

export function environment(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run it through its script in scripts/web)`);
  return value;
}

export function launchChromium() {
  const puppeteer = createRequire(join(environment("TESSORA_WEB_NODE"), "package.json"))("puppeteer-core");
  return puppeteer.launch({
    executablePath: process.env.TESSORA_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    // Root needs --no-sandbox; WebGL without a GPU needs SwiftShader.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
}
