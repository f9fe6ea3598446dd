import { useRef, useState, type ReactNode } from "react";
import { copyText } from "./copyText";

/** A link to copy: its caption, the link itself (selectable), and "Copy link". */
export function LinkRow({ caption, link, children }: { caption: string; link: string; children?: ReactNode }) {
  const field = useRef<HTMLInputElement>(null);
  const [copied, setCopied] = useState<"yes" | "no" | null>(null);
  const copyLink = () => void copyText(link, field.current).then((done) => setCopied(done ? "yes" : "no"));
  return (
    <div className="settings-row link-row">
      <p className="row-text">{caption}</p>
      {children}
      <input
        ref={field}
        className="link-field"
        readOnly
        value={link}
        aria-label={`${caption} link`}
        onFocus={(e) => e.target.select()}
      />
      <button type="button" className="button button-secondary button-copy" onClick={copyLink}>
        {copied === "yes" ? "Copied" : "Copy link"}
      </button>
      {copied === "no" && <p className="hint-text">Selected: press Ctrl+C to copy</p>}
    </div>
  );
}
