// The page's own texts in the player's language: the loading screen's, the
// notices' and the error box's. The site's build puts this script into
// index.html where the page names it, with the translations of the game's
// catalogues in place of the empty table below, so the loading screen costs
// no request more and paints in the player's language from the first frame.
// The language is the one the program chooses from the same address and
// browser languages (?lang= first, then navigator.languages, each tried with
// its shorter forms); a language without translations here reads English.
'use strict';

// Language -> English text -> its translation.
var twinpathPageTexts = /* translations */ {};

// The languages the game is written in, English first.
var twinpathGameLanguages = ['en', 'vi', 'es', 'pt-BR', 'fr', 'de', 'it', 'ru', 'tr', 'id', 'ja', 'ko', 'zh-Hans'];

// A tag in one spelling ("pt_BR.UTF-8" is "pt-BR"); '' for one that is not a tag.
function twinpathNormalTag(tag) {
  const parts = String(tag).split(/[.@]/)[0].replace(/_/g, '-').split('-');
  const language = parts[0].toLowerCase();
  if (!/^[a-z]{2,3}$/.test(language)) return '';
  let out = language, script = false, region = false;
  for (let i = 1; i < parts.length; ++i) {
    const p = parts[i];
    if (!script && !region && /^[A-Za-z]{4}$/.test(p)) {
      out += '-' + p[0].toUpperCase() + p.slice(1).toLowerCase();
      script = true;
    } else if (!region && (/^[A-Za-z]{2}$/.test(p) || /^[0-9]{3}$/.test(p))) {
      out += '-' + p.toUpperCase();
      region = true;
    } else {
      break;
    }
  }
  return out;
}

// The tags tried for one, closest first: each part dropped from the end in
// turn; Simplified Chinese before a bare "zh", which Traditional never reaches.
function twinpathFallbacks(tag) {
  const t = twinpathNormalTag(tag);
  if (t === '') return [];
  const parts = t.split('-');
  const chinese = parts[0] === 'zh';
  let traditional = false;
  for (const p of parts.slice(1)) {
    if (p === 'Hans') break;
    if (p === 'Hant' || p === 'TW' || p === 'HK' || p === 'MO') { traditional = true; break; }
  }
  const chain = [];
  const add = function (s) { if (chain.indexOf(s) < 0) chain.push(s); };
  for (let n = parts.length; n >= 1; --n) {
    if (chinese && n === 1) {
      if (traditional) break;
      add('zh-Hans');
    }
    add(parts.slice(0, n).join('-'));
  }
  return chain;
}

// The game's language for the tags asked for, most wanted first; 'en' when none reaches one.
function twinpathChooseLanguage(wanted) {
  for (const tag of wanted) {
    for (const step of twinpathFallbacks(tag)) {
      if (twinpathGameLanguages.indexOf(step) >= 0) return step;
      if (step.indexOf('-') < 0)
        for (const code of twinpathGameLanguages) if (code.indexOf(step + '-') === 0) return code;
    }
  }
  return 'en';
}

// The page's language from its address and the browser's languages.
function twinpathPageLanguage(search, languages) {
  const wanted = [];
  const lang = new URLSearchParams(search).get('lang');
  if (lang) wanted.push(lang);
  for (const l of languages || []) if (typeof l === 'string') wanted.push(l);
  return twinpathChooseLanguage(wanted);
}

var twinpathPageLanguageCode = twinpathPageLanguage(location.search, navigator.languages);

// A text of the page in its language.
function twinpathText(english) {
  const texts = twinpathPageTexts[twinpathPageLanguageCode];
  return (texts && texts[english]) || english;
}

// The texts index.html shows, by element: what it shows, or what it reads aloud.
(function () {
  const texts = [
    ['tagline', 'textContent', twinpathText('Join the twins, clear the board')],
    ['progress', 'aria-label', twinpathText('Loading')],
    ['notice-close', 'aria-label', twinpathText('Close')],
    ['update-text', 'textContent', twinpathText('A new version is ready')],
    ['update-now', 'textContent', twinpathText('Update')],
    ['update-close', 'aria-label', twinpathText('Later')],
    ['error-reload', 'textContent', twinpathText('Reload')],
  ];
  document.documentElement.lang = twinpathPageLanguageCode;
  for (const [id, where, text] of texts) {
    const element = document.getElementById(id);
    if (!element) continue;
    if (where === 'textContent') element.textContent = text;
    else element.setAttribute(where, text);
  }
})();
